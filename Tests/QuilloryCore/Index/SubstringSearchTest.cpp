#include "Index/Index.h"
#include "Index/Substrings.h"

#include "Fixtures/GeneratedNotes.h"
#include "Fixtures/ItemFactory.h"
#include "Fixtures/RawDatabase.h"
#include "IndexTesting.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <atomic>
#include <stop_token>
#include <thread>

namespace QUILLORY_UNITY_ID {

using IndexTesting::freshPath;
using IndexTesting::key;
using ItemFactory::ids;

namespace {

// Texts the full-text table does not answer (pieces inside words, accents, punctuation, one
// and two characters) beside a few it does, over the generated notes and a handful of notes of
// our own with accents, quotes and other scripts.
QStringList needles(GeneratedNotes::Vocabulary &vocabulary)
{
    return {
        vocabulary.word(1).mid(1, 3), vocabulary.word(7).mid(2), vocabulary.word(40).mid(1).toUpper(),
        vocabulary.word(300).mid(1, 4), vocabulary.word(2) + QLatin1Char(' ') + vocabulary.word(5).left(2),
        QStringLiteral("older 3"), QStringLiteral("lder 1"), QStringLiteral("x"), QStringLiteral("K"),
        QStringLiteral("7"), QStringLiteral("ka"), QStringLiteral("Zu"), QStringLiteral("q "), QStringLiteral("é"),
        QStringLiteral("É"), QStringLiteral("rème"), QStringLiteral("CRÈ"), QStringLiteral("日本"), QStringLiteral("本語の"),
        QStringLiteral("--"), QStringLiteral("\"qu"), QStringLiteral("a\"b\"c"), QStringLiteral("50%"),
        QStringLiteral("no such words"), QStringLiteral("x_y"), QStringLiteral("🙂 ok"), QStringLiteral("ıi"),
    };
}

QList<Item> ownNotes()
{
    return {
        ItemFactory::item(Source::notes, "own1", "Crème brûlée", "CRÈME fraîche, 50% off"),
        ItemFactory::item(Source::notes, "own2", "日本語のノート", "x_y and a\"b\"c"),
        ItemFactory::item(Source::notes, "own3", "\"quoted\" -- dashes", "🙂 ok ıi"),
        ItemFactory::item(Source::notes, "own4", "Éclair", "kayak Zulu"),
    };
}

// The index under test beside a second connection to the same file, opened first. That one
// never builds the substring index, so its search reads every row; it only reads, so the index
// under test keeps what it built.
struct TwoConnections {
    QString path = freshPath();
    Index reference{path, key()};
    Index index{path, key()};

    void expectSame(const QStringList &texts, const char *when)
    {
        for (const QString &text : texts)
            EXPECT_EQ(ids(index.search(text, 30)), ids(reference.search(text, 30))) << when << ": " << text.toStdString();
    }
};

} // namespace

TEST(SubstringSearchTest, TheIndexFindsWhatTheScanFindsInTheSameOrder)
{
    TwoConnections files;
    GeneratedNotes::Vocabulary vocabulary(2000);
    QList<Item> notes = GeneratedNotes::generate(vocabulary, 3000);
    // Ties in title, so that the order after the title shows.
    for (int i = 0; i < 40; ++i)
        notes[i * 50].title = QStringLiteral("Same title");
    files.index.replace(Source::notes, notes + ownNotes());
    files.index.indexSubstrings();
    const QStringList texts = needles(vocabulary) + QStringList{QStringLiteral("ame titl"), QStringLiteral("Sa")};
    files.expectSame(texts, "built");
    int found = 0;
    for (const QString &text : texts)
        found += files.index.search(text, 30).isEmpty() ? 0 : 1;
    EXPECT_GT(found, texts.size() / 2);
}

TEST(SubstringSearchTest, EveryItemWriteKeepsTheResultsTheSame)
{
    TwoConnections files;
    Index &index = files.index;
    GeneratedNotes::Vocabulary vocabulary(500);
    index.replace(Source::notes, GeneratedNotes::generate(vocabulary, 800) + ownNotes());
    index.replace(Source::reminders, {ItemFactory::item(Source::reminders, "r1", "Kayak trip", "zebra crossing")});
    index.indexSubstrings();
    const QStringList texts = needles(vocabulary) + QStringList{QStringLiteral("ebra"), QStringLiteral("ayak"),
                                                                QStringLiteral("Ω"), QStringLiteral("mega Ω")};
    files.expectSame(texts, "built");

    index.upsert(ItemFactory::item(Source::notes, "own2", "Zebra Ωmega", "replaced"));
    index.upsert(ItemFactory::item(Source::reminders, "r2", "ebra", "Ω"));
    files.expectSame(texts, "upserts");
    index.merge({ItemFactory::item(Source::notes, "own9", "Merged zebra", "ayak")}, {"notes:own1", "notes:3"},
                {Source::notes}, Date{800000000.0});
    files.expectSame(texts, "merge");
    index.remove("notes:own3");
    files.expectSame(texts, "remove");
    index.disconnect(Source::reminders);
    files.expectSame(texts, "disconnect");
    // A replace leaves its new rows to the next build; the search reads every row until then.
    index.replace(Source::notes, ownNotes() + GeneratedNotes::generate(vocabulary, 300));
    files.expectSame(texts, "replace, not yet built");
    index.upsert(ItemFactory::item(Source::reminders, "r3", "Late zebra", "kayak"));
    index.indexSubstrings();
    files.expectSame(texts, "built again");
}

TEST(SubstringSearchTest, AStoppedBuildLeavesTheScanToAnswerAndTheNextBuildCompletesIt)
{
    TwoConnections files;
    Index &index = files.index;
    GeneratedNotes::Vocabulary vocabulary(500);
    index.replace(Source::notes, GeneratedNotes::generate(vocabulary, 1200));
    index.indexSubstrings();
    // The new rows, our own notes among them, are not in the table until a build takes them.
    index.replace(Source::notes, GeneratedNotes::generate(vocabulary, 1500) + ownNotes());
    RawDatabase raw(files.path, key());
    const QString heldWith = QStringLiteral("SELECT count(*) FROM items_trigram WHERE items_trigram MATCH '\"rèm\"'");
    const QStringList texts = needles(vocabulary);

    std::stop_source quitting;
    quitting.request_stop();
    index.indexSubstrings(quitting.get_token());
    EXPECT_EQ(raw.number(heldWith), 0);
    files.expectSame(texts, "stopped");

    index.indexSubstrings();
    EXPECT_EQ(raw.number(heldWith), 1);
    files.expectSame(texts, "built after the stop");
}

TEST(SubstringSearchTest, ABuildOnAnotherThreadLetsReadsInBetweenItsHolds)
{
    // Forty holds of the connection: every read made while the build runs must get its turn
    // between two of them, long before the build ends.
    const QString path = freshPath();
    Index index(path, key());
    GeneratedNotes::Vocabulary vocabulary(500);
    index.replace(Source::notes, GeneratedNotes::generate(vocabulary, 20000));
    std::atomic<bool> started = false;
    std::atomic<bool> built = false;
    std::jthread builder([&] {
        started = true;
        index.indexSubstrings();
        built = true;
    });
    while (!started)
        std::this_thread::yield();
    for (int read = 0; read < 5; ++read) {
        EXPECT_EQ(index.unread(Source::notes), 0);
        EXPECT_FALSE(built) << "read " << read << " waited for the whole build";
    }
}

TEST(SubstringSearchTest, TrigramQueriesQuoteEveryPiece)
{
    const struct {
        const char *needle;
        const char *query;
    } cases[] = {
        {"ab", ""},
        {"abc", "\"abc\""},
        {"abcd", "\"abc\" \"bcd\""},
        {"aaaa", "\"aaa\""},
        {"AbcABC", "\"Abc\" \"bcA\" \"cAB\""},  // the table folds case, so ABC is abc again
        {"a\"b", "\"a\"\"b\""},
        {"日本語の", "\"日本語\" \"本語の\""},
        {"🙂 ok", "\"🙂 o\" \" ok\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Substrings::trigramQuery(QString::fromUtf8(c.needle)), QString::fromUtf8(c.query)) << c.needle;
}

TEST(SubstringSearchTest, MasksHoldTheFoldedLettersAndDigits)
{
    // The same mask from UTF-8 and from text, and a needle's letters within every text holding it.
    const char *const texts[] = {"Budget 2024", "crème BRÛLÉE", "日本語", "--!?", "", "Zz9 ıİ 🙂"};
    for (const char *text : texts) {
        const QString decoded = QString::fromUtf8(text);
        EXPECT_EQ(Substrings::mask(std::string_view(text)), Substrings::mask(decoded)) << text;
        for (qsizetype at = 0; at < decoded.size(); ++at) {
            const quint64 needle = Substrings::mask(decoded.mid(at, 1));
            EXPECT_EQ(Substrings::mask(decoded) & needle, needle) << text;
        }
    }
    EXPECT_EQ(Substrings::mask(QStringLiteral("a")), Substrings::mask(QStringLiteral("A")));
    EXPECT_EQ(Substrings::mask(QStringLiteral("--")), 0u);
    EXPECT_NE(Substrings::mask(QStringLiteral("a")) & Substrings::mask(QStringLiteral("1")), Substrings::mask(QStringLiteral("1")));
}

TEST(SubstringSearchTest, AFreshBuildMatchesTheItemsExactly)
{
    const QString path = freshPath();
    Index index(path, key());
    GeneratedNotes::Vocabulary vocabulary(300);
    index.replace(Source::notes, GeneratedNotes::generate(vocabulary, 1200) + ownNotes());
    index.indexSubstrings();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray pragma = "PRAGMA key = \"x'" + key().toHex() + "'\"";
    ASSERT_EQ(sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    // With rank 1 the check compares the table with its content, row by row.
    char *message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO items_trigram(items_trigram, rank) VALUES('integrity-check', 1)", nullptr,
                           nullptr, &message),
              SQLITE_OK)
        << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close_v2(db);
}
} // namespace QUILLORY_UNITY_ID
