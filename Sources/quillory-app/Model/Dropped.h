#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUrl>

// One thing dragged onto a project, as read after the drop: an item id of the application's
// own drag type, an address, or text.
struct Dropped {
    enum class Kind : quint8 { id, url, text };

    Kind kind = Kind::text;
    // The item id or the text; empty for an address.
    QString text;
    // The address; empty otherwise.
    QUrl url;

    static Dropped id(const QString &id) { return {Kind::id, id, {}}; }
    static Dropped address(const QUrl &url) { return {Kind::url, {}, url}; }
    static Dropped plain(const QString &text) { return {Kind::text, text, {}}; }

    bool operator==(const Dropped &) const = default;
};

inline size_t qHash(const Dropped &dropped, size_t seed = 0) noexcept
{
    return qHashMulti(seed, quint8(dropped.kind), dropped.text, dropped.url);
}
