#pragma once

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
// memory and read again only after the connection or another one has written.
//
// In SQL it is relevance(items_fts) in a MATCH query: lowest first, as with bm25. It belongs
// to one connection and is used under the index's mutex.
class Relevance {
public:
    // Registers the function on the connection; SQLite's result code.
    int install(sqlite3 *db);
    // Brings the kept lengths up to date before a ranked query.
    void refresh(sqlite3 *db);
    // A full-text row's length in tokens, when it is kept. `hint` is where the caller's last
    // row was found; it is moved to this one.
    std::optional<int> length(qint64 rowid, size_t &hint) const;

private:
    // (full-text rowid, length), by rowid.
    std::vector<std::pair<qint64, int>> lengths;
    // What the connection had written, and what other connections had, when they were read.
    std::optional<std::pair<qint64, qint64>> readAt;
};
