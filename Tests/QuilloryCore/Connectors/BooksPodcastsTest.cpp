/*
 * Checks that the books and podcasts connectors turn stored rows into Items with the right ids,
 * text, order and time limits. Most tests put a store fixture under a temporary home tree, hold
 * the clock at one instant and read through a connector made for the purpose. The store has to
 * exist before the fetch: with nothing there, access is denied and the read throws. The episode
 * table test needs no store and passes hand-built rows straight to the function that makes an
 * Item.
 */
#include "Connectors/BooksConnector.h"
#include "Connectors/DiskAccess.h"
#include "Connectors/MakeConnector.h"
#include "Connectors/PodcastsConnector.h"
#include "Connectors/ReadError.h"
#include "Connectors/WhyEmpty.h"
#include "Fixtures/BooksStore.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/PodcastsStore.h"
#include "TestLoop.h"

#include "Clock.h"

#include <QFile>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Each age below is counted back from this instant, so the window edges don't move with the day
// the tests run.
const Date now{700'000'000};
const double day = 86400;

// Members are built in this order and destroyed in reverse, so the virtual clock exists before
// scopedClock takes it and outlives it.
struct ReadingTest : ::testing::Test {
    Fixtures::HomeTree tree;
    VirtualClock clock{now};
    ScopedClock scopedClock{clock};

    // Makes a new connector on each call. The temporary lives until the whole expression ends, so
    // it is still there while the task is awaited.
    QList<Item> fetch(Source source) { return TestLoop::awaitTask(makeConnector(source)->fetch()); }
};

} // namespace

TEST_F(ReadingTest, BooksOpenedLatelyAndHighlightsOfAnyBook)
{
    Fixtures::BooksStore store;
    // One book on each side of the cutoff: 119 days ago is listed, 121 days ago is not. The
    // progress of 0.426 must show as 42%, cut down and not rounded to 43%.
    store.book(QStringLiteral("A1"), QStringLiteral("Deep Rivers"), QStringLiteral("M. Ortega"), now.seconds - 119 * day, 0.426);
    store.book(QStringLiteral("A2"), QStringLiteral("Old Shelf"), QStringLiteral("J. Park"), now.seconds - 121 * day, 0.9);
    // Opened date in nanoseconds; barely started.
    store.book(QStringLiteral("A3"), QStringLiteral("New Start"), QStringLiteral("K. Wu"), (now.seconds - day) * 1e9, 0.004);
    // With no opened date there is nothing to place in the window, so this book gives no item.
    store.book(QStringLiteral("A4"), QStringLiteral("Never opened"), QStringLiteral("L. Ng"), QVariant(), QVariant());
    store.highlight(QStringLiteral("A2"), QStringLiteral("\n\n  The river knows.  \n"), QStringLiteral("reread"), now.seconds - 3 * day);
    // No book has the id ZZ, so this highlight must come through without a book title or author.
    // Its 300 characters are cut to 240 for the title.
    store.highlight(QStringLiteral("ZZ"), QString(300, QLatin1Char('w')), QString(), now.seconds - 2 * day);
    // Neither this highlight, with its last flag set, nor the next one, with no text, may appear.
    // Both are newer than the other two, so if one slipped through it would push them down from
    // items[2].
    store.highlight(QStringLiteral("A1"), QStringLiteral("gone"), QString(), now.seconds - day, true);
    store.highlight(QStringLiteral("A1"), QString(), QString(), now.seconds - day);

    const QList<Item> items = fetch(Source::books);
    ASSERT_EQ(items.size(), 4);
    // Books come ahead of highlights and are not sorted by opened date here: A1 from 119 days ago
    // stands before A3 from yesterday.
    EXPECT_EQ(items[0].id, QStringLiteral("books:book:A1"));
    EXPECT_EQ(items[0].title, QStringLiteral("Deep Rivers"));
    EXPECT_EQ(items[0].snippet, QStringLiteral("42% read"));
    EXPECT_EQ(items[0].container, QStringLiteral("M. Ortega"));
    EXPECT_EQ(items[0].kind, QStringLiteral("book"));
    EXPECT_EQ(items[0].modified, now.adding(-119 * day));
    EXPECT_EQ(items[1].id, QStringLiteral("books:book:A3"));
    // 0.004 is 0% once cut to a whole number, and that gives no snippet instead of "0% read".
    EXPECT_EQ(items[1].snippet, QString());
    EXPECT_EQ(items[1].modified, now.adding(-day));

    // Highlights newest first; the book opened 121 days ago is no item but names its highlight.
    EXPECT_EQ(items[2].id, QStringLiteral("books:hl:2"));
    EXPECT_EQ(items[2].title, QString(240, QLatin1Char('w')));
    EXPECT_EQ(items[2].snippet, QString());
    EXPECT_EQ(items[2].container, QString());
    EXPECT_EQ(items[3].id, QStringLiteral("books:hl:1"));
    // Surrounding blank lines and spaces are trimmed. The book's title goes to the snippet and the
    // note to the body.
    EXPECT_EQ(items[3].title, QStringLiteral("The river knows."));
    EXPECT_EQ(items[3].snippet, QStringLiteral("Old Shelf"));
    EXPECT_EQ(items[3].container, QStringLiteral("J. Park"));
    EXPECT_EQ(items[3].body, QStringLiteral("reread"));
    EXPECT_EQ(items[3].kind, QStringLiteral("highlight"));
    EXPECT_EQ(items[3].modified, now.adding(-3 * day));
}

TEST_F(ReadingTest, BooksWithoutALibraryFile)
{
    // The same connector is asked before and after the folder appears, so access() has to look at
    // the disk again and not keep its first answer.
    const std::unique_ptr<Connector> books = makeConnector(Source::books);
    EXPECT_EQ(books->access(), Access::denied);
    EXPECT_THROW(fetch(Source::books), ReadError);

    // The app's folder is there but holds no library yet: an empty Books, explained as such,
    // not a missing grant.
    tree.folder(QStringLiteral("Library/Containers/com.apple.iBooksX/Data/Documents/BKLibrary"));
    EXPECT_EQ(books->access(), Access::granted);
    EXPECT_TRUE(fetch(Source::books).isEmpty());
    EXPECT_EQ(whyEmpty(Source::books), QStringLiteral("No highlights or notes in Books yet."));

    // A library without the annotation store still lists its books.
    Fixtures::BooksStore store;
    QFile::remove(store.annotations());
    store.book(QStringLiteral("B1"), QStringLiteral("Title"), QStringLiteral("Author"), now.seconds - day, 0.5);
    EXPECT_EQ(BooksConnector().path(), store.library());
    EXPECT_EQ(fetch(Source::books).size(), 1);
}

TEST(PodcastsConnector, EpisodeRows)
{
    // Positions and lengths are in seconds: 600 of 1800 leaves 1200, which is 20 minutes. At 30
    // seconds in, or with only 50 seconds left, an episode already reads as played, and so does
    // one with the played flag or with either number unknown.
    const struct {
        const char *name;
        std::optional<double> head;
        std::optional<double> duration;
        qint64 played;
        const char *snippet;
    } cases[] = {
        {"in progress", 600, 1800, 0, "20 min left"},
        {"barely started", 20, 1800, 0, "Played"},
        {"at thirty seconds", 30, 1800, 0, "Played"},
        {"under a minute left", 1750, 1800, 0, "Played"},
        {"marked played", 600, 1800, 1, "Played"},
        {"no play position", std::nullopt, 1800, 0, "Played"},
        {"no duration", 600, std::nullopt, 0, "Played"},
    };
    for (const auto &c : cases) {
        ForeignDB::Row row;
        row.values.insert(QStringLiteral("id"), qint64(5));
        row.values.insert(QStringLiteral("title"), QStringLiteral("Episode 5"));
        row.values.insert(QStringLiteral("show"), QStringLiteral("The Show"));
        row.values.insert(QStringLiteral("date"), qint64(699'000'000));
        // An unknown value is left out of the row altogether, so item() has to cope with a key
        // that isn't there.
        if (c.head)
            row.values.insert(QStringLiteral("head"), *c.head);
        if (c.duration)
            row.values.insert(QStringLiteral("dur"), *c.duration);
        row.values.insert(QStringLiteral("played"), c.played);
        const Item item = PodcastsConnector::item(row);
        EXPECT_EQ(item.snippet, QLatin1String(c.snippet)) << c.name;
        // The kind must agree with the snippet: "played" goes with "Played", and any time left
        // goes with "playing".
        EXPECT_EQ(item.kind, QLatin1String(c.snippet) == QLatin1String("Played") ? QStringLiteral("played") : QStringLiteral("playing"))
            << c.name;
        EXPECT_EQ(item.id, QStringLiteral("podcasts:5"));
        EXPECT_EQ(item.container, QStringLiteral("The Show"));
        EXPECT_EQ(item.modified, Date{699'000'000});
    }
}

TEST_F(ReadingTest, EpisodesPlayedInTheLastSixtyDays)
{
    // This has to run before a store is created, while the home tree still holds no podcasts.
    EXPECT_EQ(makeConnector(Source::podcasts)->access(), Access::denied);
    EXPECT_THROW(fetch(Source::podcasts), ReadError);
    {
        // The block ends this store's life before the next one is built, whose fetch expects a
        // single episode.
        Fixtures::PodcastsStore store;
        const qint64 show = store.show(QStringLiteral("Morning Notes"));
        store.episode({.title = QStringLiteral("Older"), .show = show, .played = now.seconds - 10 * day, .head = 600.0, .duration = 1800.0});
        // Saved second and dated in nanoseconds, yet expected first: the order goes by the
        // converted date, newest first.
        store.episode({.title = QStringLiteral("Newer"), .show = show, .played = (now.seconds - day) * 1e9, .head = 0.0,
                       .duration = 900.0, .finished = true});
        store.episode({.title = QStringLiteral("Too old"), .show = show, .played = now.seconds - 61 * day});
        const QList<Item> items = fetch(Source::podcasts);
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0].title, QStringLiteral("Newer"));
        EXPECT_EQ(items[0].modified, now.adding(-day));
        EXPECT_EQ(items[1].snippet, QStringLiteral("20 min left"));
        EXPECT_EQ(items[1].container, QStringLiteral("Morning Notes"));
    }
    {
        // Without the play columns every episode reads as played.
        Fixtures::PodcastsStore store(false);
        store.episode({.title = QStringLiteral("Plain"), .show = store.show(QStringLiteral("S")), .played = now.seconds - day});
        const QList<Item> items = fetch(Source::podcasts);
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].snippet, QStringLiteral("Played"));
    }
}
} // namespace QUILLORY_UNITY_ID
