/*
 * Checks that the relevance() SQL function scores full-text hits exactly as SQLite's own bm25
 * does, and that its stored lengths are read again when they must be and not otherwise. An Index
 * writes generated notes to a file, and a RawConnection opened afterwards on the same file with
 * the same key queries the full-text table directly. Relevance is installed on that second
 * connection and has to be refreshed after writes, before scores are compared. Search results from
 * the Index are also held against SQLite's rank order.
 */
#include "Index/Index.h"
#include "Index/Relevance.h"

#include "Fixtures/ItemFactory.h"
#include "IndexTesting.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <random>

namespace QUILLORY_UNITY_ID {

using IndexTesting::freshPath;
using IndexTesting::key;

namespace {

// Notes of different lengths drawn from a small vocabulary, so that words are held by many
// rows, several times over, in every column.
QList<Item> notes(int count, unsigned seed)
{
    // "budget", "budgets" and "budgeting" share a prefix, and "café" is there to be found as
    // "cafe".
    const QStringList words = {"budget", "review", "garden", "meeting", "budgets", "travel", "invoice", "dentist",
                               "café",   "plan",   "garage", "notes",   "market",  "river",  "lamp",    "budgeting"};
    // A fixed seed repeats the same notes from run to run. Another compiler may draw the title and
    // body in a different order, which does no harm, as the tests compare two rankings of the same
    // rows and not fixed scores.
    std::mt19937 random(seed);
    auto sentence = [&](int longest) {
        QStringList picked;
        for (int n = std::uniform_int_distribution<int>(1, longest)(random); n > 0; --n)
            picked.append(words.at(std::uniform_int_distribution<int>(0, int(words.size()) - 1)(random)));
        return picked.join(QLatin1Char(' '));
    };
    QList<Item> made;
    for (int i = 0; i < count; ++i) {
        Item item = ItemFactory::item(Source::notes, QString::number(i), sentence(4), sentence(30));
        item.snippet = sentence(8);
        item.container = sentence(2);
        made.append(item);
    }
    return made;
}

// A second connection to the index file, for what the index does not show: bm25 itself.
class RawConnection {
public:
    explicit RawConnection(const QString &path)
    {
        sqlite3_open(path.toUtf8().constData(), &db);
        // The key must be set before anything reads the file. It is passed as a blob literal, 64
        // hex digits for the 32 bytes.
        const QByteArray pragma = "PRAGMA key = \"x'" + key().toHex() + "'\"";
        sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
    }
    ~RawConnection() { sqlite3_close_v2(db); }

    // Every hit's bm25 and relevance, in rowid order.
    QList<std::pair<double, double>> scores(const char *match)
    {
        QList<std::pair<double, double>> found;
        sqlite3_stmt *statement = nullptr;
        // Both scores come from one statement, so each pair belongs to the same row. If
        // relevance() is not installed on this connection, the prepare fails, the statement stays
        // null and the list comes back empty.
        sqlite3_prepare_v2(db,
                           "SELECT bm25(items_fts), relevance(items_fts) FROM items_fts WHERE items_fts MATCH ? "
                           "ORDER BY rowid",
                           -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, match, -1, SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW)
            found.append({sqlite3_column_double(statement, 0), sqlite3_column_double(statement, 1)});
        sqlite3_finalize(statement);
        return found;
    }

    QStringList rankedIDs(const char *match, int limit)
    {
        QStringList found;
        sqlite3_stmt *statement = nullptr;
        // FTS5's rank is bm25 by default, where a better match has a lower value, so ascending
        // order puts the best first.
        sqlite3_prepare_v2(db, "SELECT id FROM items_fts WHERE items_fts MATCH ? ORDER BY rank LIMIT ?", -1, &statement,
                           nullptr);
        sqlite3_bind_text(statement, 1, match, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(statement, 2, limit);
        // SQLite's text pointer is good only until the next step, so each id is copied into a
        // QString at once.
        while (sqlite3_step(statement) == SQLITE_ROW)
            found.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
        sqlite3_finalize(statement);
        return found;
    }

    sqlite3 *db = nullptr;
};

const char *const matches[] = {
    "\"budget\"*",                        // a prefix that covers three words
    "\"garden\"",                         // one word, in many rows
    "\"meeting\"* \"river\"*",            // both words
    "\"cafe\"*",                          // diacritics folded
    "\"dentist\"* \"lamp\"* \"plan\"*",   // three words, fewer rows
};

} // namespace

TEST(RelevanceTest, ScoresAreBm25sBitForBitAfterEveryKindOfWrite)
{
    const QString path = freshPath();
    Index index(path, key());
    index.replace(Source::notes, notes(400, 1));
    RawConnection raw(path);
    // Declared after raw, so it is destroyed while the connection is still open.
    Relevance relevance;
    ASSERT_EQ(relevance.install(raw.db), SQLITE_OK);

    auto expectSame = [&](const char *when) {
        // The lengths must be brought up to date before the query, or scores would be worked out
        // from the rows as they were before the write.
        relevance.refresh(raw.db);
        for (const char *match : matches) {
            const QList<std::pair<double, double>> scores = raw.scores(match);
            // Without this, a failed query or one with no hits would pass unnoticed, as the loop
            // below would have nothing to compare.
            ASSERT_FALSE(scores.isEmpty()) << match;
            // ASSERT_EQ compares doubles with no tolerance. A failure leaves only this lambda, so
            // the later writes in the test are still tried.
            for (const auto &[bm25, ours] : scores)
                ASSERT_EQ(bm25, ours) << when << ": " << match;
        }
    };
    expectSame("first read");
    // The index's connection writes: this connection learns of it through the file.
    index.replace(Source::notes, notes(250, 2));
    expectSame("after a replace elsewhere");
    // Item 7 is already there from the replace, so this changes a row's length instead of adding a
    // row.
    Item longer = ItemFactory::item(Source::notes, "7", "budget budget", "garden river meeting lamp plan");
    index.upsert(longer);
    expectSame("after an upsert elsewhere");
    // This connection writes itself: a row keeps its rowid with a new length, and the newest
    // rowid is given again to the next row.
    ASSERT_EQ(sqlite3_exec(raw.db,
                           "UPDATE items_fts SET body = body || ' garden river budget' WHERE id='notes:3';"
                           "DELETE FROM items_fts WHERE rowid=(SELECT max(rowid) FROM items_fts);"
                           "INSERT INTO items_fts(id,source,title,snippet,container,body) "
                           "VALUES('notes:900','notes','budget','garden','','river')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // One row was deleted and one added, so the row count is as before; a refresh that went by the
    // count alone would miss this write.
    expectSame("after its own write");
}

TEST(RelevanceTest, SearchKeepsFullTextRankOrder)
{
    const QString path = freshPath();
    Index index(path, key());
    index.replace(Source::notes, notes(400, 3));
    RawConnection raw(path);
    // Each typed word becomes a quoted prefix term, and terms side by side must all match, so
    // "meeting river" is paired with two prefixes.
    const struct {
        QString text;
        const char *match;
    } cases[] = {
        {"budget", "\"budget\"*"},
        {"garden", "\"garden\"*"},
        {"meeting river", "\"meeting\"* \"river\"*"},
        {"dentist lamp plan", "\"dentist\"* \"lamp\"* \"plan\"*"},
    };
    for (const auto &c : cases) {
        QStringList found;
        for (const Item &item : index.search(c.text, 25))
            found.append(item.id);
        // Lists are compared in order, so a swap between two hits fails as well. Relevance is not
        // installed on raw here; its order is SQLite's own.
        EXPECT_EQ(found, raw.rankedIDs(c.match, 25)) << c.text.toStdString();
    }
}

TEST(RelevanceTest, LengthsAreReadAgainOnlyAfterFullTextWrites)
{
    const QString path = freshPath();
    Index index(path, key());
    index.replace(Source::notes, notes(60, 4));
    RawConnection raw(path);
    Relevance relevance;
    ASSERT_EQ(relevance.install(raw.db), SQLITE_OK);
    // True means that the lengths were read. The first call has none yet; the second follows with
    // no write in between and must not read again.
    EXPECT_TRUE(relevance.refresh(raw.db));
    EXPECT_FALSE(relevance.refresh(raw.db));
    // What the agent's calls write, and the user's own marks, leave the full-text table alone.
    index.setPref("side.apps", QString("notes"));
    index.setPrivate("notes:1", true);
    index.saveProject({"project:1", "Trip", Date{800000000.0}, 0});
    // The file has changed through the other connection, so a change to the file alone must not be
    // taken as a reason to read the lengths again.
    EXPECT_FALSE(relevance.refresh(raw.db));
    index.upsert(ItemFactory::item(Source::notes, "1", "budget"));
    EXPECT_TRUE(relevance.refresh(raw.db));
    index.remove("notes:2");
    EXPECT_TRUE(relevance.refresh(raw.db));
    EXPECT_FALSE(relevance.refresh(raw.db));
}
} // namespace QUILLORY_UNITY_ID
