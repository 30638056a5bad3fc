/*
 * Checks how call history rows become Items and which calls a fetch returns. One test passes
 * hand-built rows straight to the function that makes an Item, covering title, snippet, kind and
 * handles. The others write a history store under a temporary home tree, with the clock held
 * still, and read it through a connector. Without a store there, access is denied and the read
 * throws.
 */
#include "Connectors/CallsConnector.h"
#include "Connectors/MakeConnector.h"
#include "Connectors/ReadError.h"
#include "Fixtures/CallHistoryStore.h"
#include "Fixtures/HomeTree.h"
#include "TestLoop.h"

#include "Clock.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

const Date now{700'000'000};

struct CallsTest : ::testing::Test {
    Fixtures::HomeTree tree;
    // Declared before scopedClock, which refers to it and must be destroyed first.
    VirtualClock clock{now};
    ScopedClock scopedClock{clock};

    QList<Item> fetch() { return TestLoop::awaitTask(makeConnector(Source::calls)->fetch()); }
};

} // namespace

TEST(CallsConnector, CallRows)
{
    // An unanswered incoming call is missed even with a duration of 40 seconds; an unanswered
    // outgoing one is just outgoing. Minutes are whole ones only: 59 seconds shows none and 125
    // shows 2. A full address goes to the handles, with spaces removed from numbers, and leaves
    // the title empty if there is no name. A short code such as 1234 becomes the title and gives
    // no handle.
    const struct {
        const char *name;
        QVariant address;
        QVariant callName;
        double duration;
        bool out;
        bool answered;
        const char *title;
        const char *snippet;
        const char *kind;
        QStringList handles;
    } cases[] = {
        {"missed with a duration", QStringLiteral("+1 555 010 3000"), QVariant(), 40, false, false, "", "Missed", "missed",
         {QStringLiteral("+15550103000")}},
        {"short incoming", QStringLiteral("+15550103000"), QStringLiteral("Ana Lima"), 59, false, true, "Ana Lima", "Incoming",
         "incoming", {QStringLiteral("+15550103000")}},
        {"two whole minutes", QStringLiteral("ana@example.com"), QVariant(), 125, false, true, "", "Incoming, 2 min", "incoming",
         {QStringLiteral("ana@example.com")}},
        {"unanswered outgoing", QStringLiteral("+15550103000"), QVariant(), 0, true, false, "", "Outgoing", "outgoing",
         {QStringLiteral("+15550103000")}},
        {"long outgoing", QStringLiteral("+15550103000"), QVariant(), 300, true, true, "", "Outgoing, 5 min", "outgoing",
         {QStringLiteral("+15550103000")}},
        {"short code", QStringLiteral("1234"), QVariant(), 0, true, true, "1234", "Outgoing", "outgoing", {}},
        {"no address", QVariant(), QVariant(), 0, false, true, "Unknown", "Incoming", "incoming", {}},
    };
    for (const auto &c : cases) {
        ForeignDB::Row row;
        row.values.insert(QStringLiteral("id"), qint64(7));
        // Invalid variants stand for values the row lacks, so their keys are not inserted.
        if (c.address.isValid())
            row.values.insert(QStringLiteral("address"), c.address.toString());
        if (c.callName.isValid())
            row.values.insert(QStringLiteral("name"), c.callName.toString());
        row.values.insert(QStringLiteral("dur"), c.duration);
        row.values.insert(QStringLiteral("out"), qint64(c.out));
        row.values.insert(QStringLiteral("answered"), qint64(c.answered));
        const Item item = CallsConnector::item(row);
        EXPECT_EQ(item.id, QStringLiteral("calls:7")) << c.name;
        EXPECT_EQ(item.title, QLatin1String(c.title)) << c.name;
        EXPECT_EQ(item.snippet, QLatin1String(c.snippet)) << c.name;
        EXPECT_EQ(item.kind, QLatin1String(c.kind)) << c.name;
        // Only missed calls count as unread.
        EXPECT_EQ(item.unread, QLatin1String(c.kind) == QLatin1String("missed")) << c.name;
        EXPECT_EQ(item.handles, c.handles) << c.name;
    }
}

TEST_F(CallsTest, CallsOfTheLastThirtyDaysNewestFirst)
{
    Fixtures::CallHistoryStore store;
    const double day = 86400;
    // 61 seconds is one whole minute, hence "Outgoing, 1 min" below.
    store.call({.address = QStringLiteral("+15550100001"), .date = now.seconds - 2 * day, .duration = 61, .originated = true});
    // The same kind of moment stored in nanoseconds.
    store.call({.address = QStringLiteral("+15550100002"), .date = (now.seconds - day) * 1e9, .answered = false});
    // One day past the thirty-day limit, so it must not be returned.
    store.call({.address = QStringLiteral("+15550100003"), .date = now.seconds - 31 * day});
    const QList<Item> items = fetch();
    ASSERT_EQ(items.size(), 2);
    // The call saved second is the newer one and comes first, once its nanoseconds are read as the
    // right date.
    EXPECT_EQ(items[0].id, QStringLiteral("calls:2"));
    EXPECT_EQ(items[0].modified, now.adding(-day));
    EXPECT_EQ(items[0].source, Source::calls);
    EXPECT_EQ(items[1].modified, now.adding(-2 * day));
    EXPECT_EQ(items[1].snippet, QStringLiteral("Outgoing, 1 min"));
}

TEST_F(CallsTest, HistoryWithoutNames)
{
    // A history built without names must still be readable: the address goes to the handles and
    // the title stays empty.
    Fixtures::CallHistoryStore store(false);
    store.call({.address = QStringLiteral("ana@example.com"), .date = now.seconds - 60});
    const QList<Item> items = fetch();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].title, QString());
    EXPECT_EQ(items[0].handles, QStringList{QStringLiteral("ana@example.com")});
}

TEST_F(CallsTest, NoHistoryIsNoAccess)
{
    // No store is created here, so the home tree has no history. That must show as an error,
    // distinct from a history with no recent calls.
    EXPECT_EQ(makeConnector(Source::calls)->access(), Access::denied);
    EXPECT_THROW(fetch(), ReadError);
}
} // namespace QUILLORY_UNITY_ID
