#include "Index/Index.h"

#include <QJsonArray>

#include <sqlite3.h>

#include <chrono>
#include <string_view>
#include <thread>
#include <vector>

namespace {

const QString trigramInsert =
    QStringLiteral("INSERT INTO items_trigram(rowid,title,snippet,container,body) VALUES(?,?,?,?,?)");

std::string_view columnText(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(statement, column))) : std::string_view();
}

quint64 rowMask(sqlite3_stmt *statement, int first)
{
    quint64 letters = 0;
    for (int column = first; column < first + 4; ++column)
        letters |= Substrings::mask(columnText(statement, column));
    return letters;
}

// Rows added per hold of the connection: short enough that a page waiting on the index does
// not notice, long enough that the table is not split into many small segments.
constexpr int rowsPerHold = 500;
constexpr std::chrono::milliseconds pauseBetweenHolds{1};

} // namespace

qint64 Index::dataVersionUnlocked() const
{
    const Statement statement = prepare(QStringLiteral("PRAGMA data_version"));
    return step(statement) ? sqlite3_column_int64(statement.get(), 0) : -1;
}

void Index::deletedUnlocked()
{
    substrings.deleted(sqlite3_changes64(db.get()));
}

void Index::coverUnlocked(const Item &item)
{
    // An item written again leaves its old row's entries behind.
    substrings.deleted(1);
    const qint64 rowid = sqlite3_last_insert_rowid(db.get());
    if (!substrings.covers(rowid))
        return;
    writeUnlocked(trigramInsert, {rowid, item.title, item.snippet, item.container, item.body});
    substrings.rewritten(rowid);
}

void Index::indexSubstrings(const std::stop_token &stop)
{
    try {
        const qint64 live = rowCount(QStringLiteral("SELECT count(*) FROM items"));
        locked([&] {
            if (substrings.worthRebuilding(live))
                substrings.forget();
        });
        while (!stop.stop_requested() && locked([&] { return indexSubstringsUnlocked(rowsPerHold); })) {
            // The mutex is not fair: taken again at once, it would mostly go back to this loop,
            // and a page waiting on the index would wait for the whole build. A pause between
            // holds hands the connection to whoever is waiting.
            std::this_thread::sleep_for(pauseBetweenHolds);
        }
    } catch (const IndexError &) {
        locked([&] { substrings.forget(); });
    }
}

bool Index::indexSubstringsUnlocked(int rows)
{
    substrings.seen(dataVersionUnlocked());
    if (substrings.complete())
        return false;
    if (!substrings.watermark()) {
        execUnlocked(QStringLiteral("INSERT INTO items_trigram(items_trigram) VALUES('delete-all')"));
        substrings.start();
    }
    std::vector<std::pair<qint64, quint64>> added;
    transactionUnlocked([&] {
        const Statement read = prepare(QStringLiteral(
            "SELECT rowid, title, snippet, container, body FROM items WHERE rowid > ? ORDER BY rowid LIMIT ?"));
        bind(read, {*substrings.watermark(), qint64(rows)});
        const Statement insert = prepare(trigramInsert);
        while (step(read)) {
            sqlite3_stmt *row = read.get();
            sqlite3_reset(insert.get());
            sqlite3_bind_int64(insert.get(), 1, sqlite3_column_int64(row, 0));
            // The texts stay where the read left them until it steps again.
            for (int column = 1; column <= 4; ++column) {
                const std::string_view text = columnText(row, column);
                sqlite3_bind_text(insert.get(), column + 1, text.data(), int(text.size()), SQLITE_STATIC);
            }
            step(insert);
            added.emplace_back(sqlite3_column_int64(row, 0), rowMask(row, 1));
        }
    });
    for (const auto &[rowid, letters] : added)
        substrings.added(rowid, letters);
    if (qsizetype(added.size()) < rows) {
        substrings.done();
        return false;
    }
    substrings.advance(added.back().first);
    return true;
}

template <class Found>
QList<Found> Index::substringSearch(const QString &text, int limit) const
{
    const QString select = QStringLiteral("SELECT ") + columnsOf(static_cast<const Found *>(nullptr)) + QStringLiteral(" FROM items WHERE ");
    const QString contains = QStringLiteral("contains_text(?, title, snippet, container, body) ORDER BY title, rowid LIMIT ?");
    QList<Found> found;
    auto run = [&](const QString &sql, const Values &values) {
        found.clear();
        const Statement statement = prepare(sql);
        bind(statement, values);
        const Row row(statement.get());
        while (step(statement))
            readInto(row, found.emplace_back());
    };
    // The narrowed read, under the same hold as the check that the substring index is whole;
    // false when the scan has to answer.
    auto narrowed = [&]() -> bool {
        substrings.seen(dataVersionUnlocked());
        if (!substrings.complete())
            return false;
        if (!substrings.stale().empty()) {
            QJsonArray rowids;
            for (const qint64 rowid : substrings.stale())
                rowids.append(rowid);
            const Statement reread = prepare(QStringLiteral(
                "SELECT rowid, title, snippet, container, body FROM items WHERE rowid IN (SELECT value FROM json_each(?))"));
            bind(reread, {jsonArray(rowids)});
            std::vector<std::pair<qint64, quint64>> read;
            while (step(reread))
                read.emplace_back(sqlite3_column_int64(reread.get(), 0), rowMask(reread.get(), 1));
            substrings.settle(read);
        }
        const quint64 letters = Substrings::mask(text);
        // A letter no row holds: nothing to read at all.
        if (!substrings.mayHold(letters))
            return true;
        if (Substrings::characters(text) >= 3) {
            run(select + QStringLiteral("rowid IN (SELECT rowid FROM items_trigram WHERE items_trigram MATCH ?) AND ") +
                    contains,
                {Substrings::trigramQuery(text), text, qint64(limit)});
            return true;
        }
        // Beyond an eighth of the rows, reading them by rowid costs about what the scan does.
        const std::optional<std::vector<qint64>> candidates =
            substrings.candidates(letters, std::max<size_t>(64, substrings.rows() / 8));
        if (!candidates)
            return false;
        if (candidates->empty())
            return true;
        QJsonArray rowids;
        for (const qint64 rowid : *candidates)
            rowids.append(rowid);
        run(select + QStringLiteral("rowid IN (SELECT value FROM json_each(?)) AND ") + contains,
            {jsonArray(rowids), text, qint64(limit)});
        return true;
    };
    locked([&] {
        try {
            if (narrowed())
                return;
        } catch (const IndexError &) {
            // What the substring index could not answer, the scan does; it is built again.
            substrings.forget();
        }
        try {
            run(select + contains, {text, qint64(limit)});
        } catch (const IndexError &) {
            // A failing read gives the rows read before, as every query here does.
        }
    });
    return found;
}

template QList<Item> Index::substringSearch<Item>(const QString &text, int limit) const;
template QList<SearchMatch> Index::substringSearch<SearchMatch>(const QString &text, int limit) const;
