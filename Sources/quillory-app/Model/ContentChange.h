#pragma once

#include "Model/Source.h"

#include <QFlags>
#include <QHashFunctions>
#include <QSet>
#include <QString>

// What one revision of the index changed: the sources whose items it touched, the items it
// marked, and how. A change that names no source may have touched any of them: revisions
// counted without a note say nothing more.
struct ContentChange {
    enum class Kind : quint8 {
        // A source was read again.
        import = 1 << 0,
        // A source was connected or disconnected.
        connection = 1 << 1,
        // Quillory wrote into items: tags, a reply, a time block, a quick add.
        write = 1 << 2,
        // Items were marked private or the mark was taken off.
        privateMark = 1 << 3,
    };
    Q_DECLARE_FLAGS(Kinds, Kind)

    QSet<Source> sources;
    QSet<QString> ids;
    Kinds kinds;

    static ContentChange of(Kind kind, Source source, const QSet<QString> &ids = {}) { return {{source}, ids, kind}; }

    // Whether a page that reads `read` (every source when empty) shows what changed.
    bool touches(const QSet<Source> &read) const { return sources.isEmpty() || read.isEmpty() || read.intersects(sources); }

    bool operator==(const ContentChange &) const = default;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ContentChange::Kinds)

inline size_t qHash(const ContentChange &change, size_t seed = 0) noexcept
{
    return qHashMulti(seed, change.sources, change.ids, change.kinds.toInt());
}
