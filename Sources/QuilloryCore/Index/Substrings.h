#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// What narrows the substring search down from every item to a few candidates: the trigram
// table items_trigram (every run of three characters of an item's four text columns, case
// folded) and, for needles too short to have a trigram, a mask per item of the letters and
// digits it holds. Both only narrow: every candidate is checked by the exact containment test
// afterwards, so an entry too many never changes a result, an entry missing would. The table
// is therefore only ever added to; rows deleted from items leave their entries behind until a
// full rebuild, which runs once they outnumber the live rows.
//
// What is covered is kept as a watermark on the items' rowid: every row at or below it has its
// trigrams and its mask. A replace lowers it to the highest rowid left after its deletes (its
// new rows come above), so the replace itself writes nothing here; the rows above are added
// after the import has landed. Other item writes add their row at once when it falls at or
// below the watermark. Used under the index's mutex.
class Substrings {
public:
    static constexpr qint64 everything = std::numeric_limits<qint64>::max();

    // The whole table, for the schema: external content over items, case folded, without
    // positions (only which rows hold a trigram is ever asked).
    static const char *const table;

    // The folded letters and digits of UTF-8 text, one bit each: ASCII letters without case,
    // digits, and every other letter or digit by its code point in the remaining bits.
    static quint64 mask(std::string_view text);
    static quint64 mask(const QString &text);
    // The full-text query for a needle of three or more characters: its distinct trigrams,
    // each quoted, all required. Empty for a shorter needle.
    static QString trigramQuery(const QString &needle);
    // Characters as the trigram tokenizer counts them (code points).
    static qsizetype characters(const QString &text);

    // Whether the table and the masks cover every item, so that the search may use them.
    bool complete() const { return covered == everything; }
    // Whether a row with this rowid is covered (and so must be added when it is written).
    bool covers(qint64 rowid) const { return covered && rowid <= *covered; }
    // The rowid the next rows to add come after; none when the table must first be emptied.
    std::optional<qint64> watermark() const { return covered; }

    // The table's contents are unknown: the next build empties it and starts again.
    void forget();
    // A replace deleted `deleted` rows and will add rows above `highest` (none: no rows left).
    void lower(std::optional<qint64> highest, qint64 deleted);
    // Rows deleted elsewhere, whose entries stay behind.
    void deleted(qint64 rows) { garbage += rows; }
    // A covered row was written: its mask is read again before the next short search.
    void rewritten(qint64 rowid) { dirty.insert(rowid); }
    // Whether so many entries are left behind that a fresh build is cheaper to search.
    bool worthRebuilding(qint64 liveRows) const { return garbage > std::max<qint64>(liveRows, 1000); }

    // The build: an emptied table (start), rows added in rowid order (added), all rows in (done).
    void start();
    void added(qint64 rowid, quint64 letters);
    void advance(qint64 lastRowid) { covered = lastRowid; }
    void done() { covered = everything; }

    // The rowids whose masks must be read again, and what was read (a rowid left out is gone).
    const std::unordered_set<qint64> &stale() const { return dirty; }
    void settle(const std::vector<std::pair<qint64, quint64>> &read);
    // The rows whose masks hold every letter of the needle; none when there are more than
    // `most` (the scan is then as quick).
    std::optional<std::vector<qint64>> candidates(quint64 needle, size_t most) const;
    size_t rows() const { return masks.size(); }
    // Whether any row holds every letter of the needle; no means nothing can match.
    bool mayHold(quint64 needle) const;

    // Another connection wrote the file: what was kept may no longer hold.
    void seen(qint64 dataVersion);

private:
    void keep(qint64 rowid, quint64 letters);
    void drop(qint64 rowid);

    std::optional<qint64> covered;
    qint64 garbage = 0;
    std::unordered_map<qint64, quint64> masks;
    // How many masks have each bit.
    std::array<qint64, 64> holding{};
    std::unordered_set<qint64> dirty;
    std::optional<qint64> version;
};
