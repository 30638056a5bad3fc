#pragma once

#include "Model/Source.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// Which rows of a source hold a handle of a given key (HandleMatch's keys), kept beside the index
// so that the people of many items cost one lookup each rather than a scan of the source each.
// A row is filed under a 64-bit hash of each key of its handles.
//
// An entry too many changes no answer: the rows found are read back by rowid with their source,
// and each is tested on its own keys (a hash two keys share, a row deleted or written over since,
// a rowid taken again by another row). An entry missing would lose a person, so a source's rows
// are filed whole at their first lookup and forgotten whenever an item of that source is
// written, and every source's when a transaction rolls back. Used under the index's mutex.
class HandleRows {
public:
    // Whether the source's rows are filed.
    bool holds(Source source) const { return filed.contains(source); }
    // Files a source's rows: start(), one add() per row with its stored handles text, done().
    void start() { building.clear(); }
    void add(qint64 rowid, std::string_view handles);
    void done(Source source);
    // The rows of the source filed under any of the keys, ascending, each once.
    std::vector<qint64> rows(Source source, const QSet<QString> &keys) const;

    void forget(Source source);
    void forgetAll();
    // Another connection wrote the file: nothing kept may still hold.
    void seen(qint64 dataVersion);

private:
    static quint64 hashed(std::string_view key);

    // (hash of a key, rowid), sorted once a source is done.
    QHash<Source, std::vector<std::pair<quint64, qint64>>> filed;
    std::vector<std::pair<quint64, qint64>> building;
    std::optional<qint64> version;
};
