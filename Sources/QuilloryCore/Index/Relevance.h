#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

// The relevance order of full-text hits: FTS5's own bm25 score, worked out the same way, with
// one difference in where a row's length comes from. bm25 reads every matching row's length
// in tokens from the full-text table's size records, one lookup per row, which is most of the
// cost of ranking a word that thousands of items hold. Here the lengths are read once into
// memory and read again only after the full-text table has been written, by this connection
// or another one; writes to other tables (the agent's log lines among them) keep them.
//
// In SQL it is relevance(items_fts) in a MATCH query: lowest first, as with bm25. It belongs
// to one connection and is used under the index's mutex.
class Relevance {
public:
    // Registers the function on the connection; SQLite's result code.
    int install(sqlite3 *db);
    // Brings the kept lengths up to date before a ranked query; whether they were read again.
    bool refresh(sqlite3 *db);
    // A full-text row's length in tokens, when it is kept. `hint` is where the caller's last
    // row was found; it is moved to this one.
    std::optional<int> length(qint64 rowid, size_t &hint) const;

private:
    // (full-text rowid, length), by rowid.
    std::vector<std::pair<qint64, int>> lengths;
    // The full-text table's structure record when they were read: every write to the table
    // that commits writes it anew, and nothing else does.
    std::optional<QByteArray> readAt;
};
