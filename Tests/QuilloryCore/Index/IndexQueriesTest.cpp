#include "Index/Index.h"

#include "Fixtures/ItemFactory.h"
#include "Fixtures/RawDatabase.h"
#include "IndexTesting.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

using IndexTesting::freshPath;
using IndexTesting::key;

using ItemFactory::ids;

namespace {

Item event(const QString &key, const QString &title, double start, std::optional<double> end, bool allDay = false)
{
    Item item = ItemFactory::item(Source::calendar, key, title);
    item.start = Date{start};
    if (end)
        item.end = Date{*end};
    item.allDay = allDay;
    return item;
}

Item withHandles(Source source, const QString &key, const QStringList &handles)
{
    Item item = ItemFactory::item(source, key, key);
    item.handles = handles;
    return item;
}

class IndexQueriesTest : public ::testing::Test {
protected:
    Index index{freshPath(), key()};
};

} // namespace

TEST_F(IndexQueriesTest, EventsOverlappingADayComeAllDayFirst)
{
    const double day = 86400 * 9000;
    index.replace(Source::calendar, {event("late", "Dinner", day + 70000, day + 75000),
                                     event("early", "Breakfast", day + 30000, day + 32000),
                                     event("allday", "Holiday", day, day + 86400, true),
                                     event("ended", "Yesterday's party", day - 3600, day),
                                     event("instant", "Reminder at midnight", day, std::nullopt),
                                     event("running", "Conference", day - 86400, day + 3600),
                                     event("tomorrow", "Tomorrow", day + 86400, day + 90000)});
    EXPECT_EQ(ids(index.events(Date{day}, Date{day + 86400})),
              (QStringList{"calendar:allday", "calendar:running", "calendar:early", "calendar:late"}));
}

TEST_F(IndexQueriesTest, RemindersAndCounts)
{
    auto reminder = [](const QString &key, std::optional<double> due, bool done) {
        Item item = ItemFactory::item(Source::reminders, key, key);
        if (due)
            item.due = Date{*due};
        item.done = done;
        return item;
    };
    Item unreadMail = ItemFactory::item(Source::mail, "1", "Unread");
    unreadMail.unread = true;
    index.replace(Source::reminders, {reminder("b", 200, false), reminder("a", 100, false), reminder("done", 50, true),
                                      reminder("later", 900, false), reminder("open", std::nullopt, false),
                                      reminder("open2", std::nullopt, false), reminder("closed", std::nullopt, true)});
    index.replace(Source::mail, {unreadMail, ItemFactory::item(Source::mail, "2", "Read")});
    EXPECT_EQ(ids(index.openReminders(Date{500})), (QStringList{"reminders:a", "reminders:b"}));
    EXPECT_EQ(index.openRemindersWithoutDate(), 2);
    EXPECT_EQ(index.unread(Source::mail), 1);
    EXPECT_EQ(index.unread(Source::notes), 0);
}

TEST_F(IndexQueriesTest, RecentAndKindListsAreNewestFirst)
{
    auto timed = [](Source source, const QString &key, const QString &kind, std::optional<double> modified,
                    std::optional<double> start, std::optional<double> due) {
        Item item = ItemFactory::item(source, key, key);
        item.kind = kind;
        if (modified)
            item.modified = Date{*modified};
        if (start)
            item.start = Date{*start};
        if (due)
            item.due = Date{*due};
        return item;
    };
    index.replace(Source::safari, {timed(Source::safari, "old", "reading", 100, std::nullopt, std::nullopt),
                                   timed(Source::safari, "new", "reading", 300, std::nullopt, std::nullopt),
                                   timed(Source::safari, "bookmark", "bookmark", 400, std::nullopt, std::nullopt),
                                   timed(Source::safari, "timeless", "reading", std::nullopt, std::nullopt, std::nullopt)});
    index.replace(Source::reminders, {timed(Source::reminders, "due", "", std::nullopt, std::nullopt, 350)});
    index.replace(Source::notes, {timed(Source::notes, "started", "", std::nullopt, 200, 999)});

    const QList<Source> sources = {Source::safari, Source::reminders, Source::notes};
    EXPECT_EQ(ids(index.recent(sources, std::nullopt, 10)),
              (QStringList{"safari:bookmark", "reminders:due", "safari:new", "notes:started", "safari:old"}));
    EXPECT_EQ(ids(index.recent(sources, std::nullopt, 2)), (QStringList{"safari:bookmark", "reminders:due"}));
    EXPECT_EQ(ids(index.recent(sources, QStringLiteral("reading"), 10)), (QStringList{"safari:new", "safari:old"}));
    EXPECT_TRUE(index.recent({}, std::nullopt, 10).isEmpty());
    EXPECT_EQ(ids(index.items(Source::safari, QStringLiteral("reading"))),
              (QStringList{"safari:new", "safari:old", "safari:timeless"}));
}

TEST_F(IndexQueriesTest, PeopleAreMatchedByHandleKeys)
{
    index.replace(Source::contacts, {withHandles(Source::contacts, "ann", {"Ann@Example.com", "+15551234567"}),
                                     withHandles(Source::contacts, "bob", {"bob@example.com"})});
    index.replace(Source::messages, {withHandles(Source::messages, "chat", {"+15551234567"}),
                                     withHandles(Source::messages, "longer", {"jo.ann@example.com"}),
                                     withHandles(Source::messages, "other", {"+15551234567999"}),
                                     withHandles(Source::messages, "wild", {"a%b_c\\d@example.com"}),
                                     withHandles(Source::messages, "umlaut", {"Ünal@Example.com"})});

    EXPECT_EQ(ids(index.contacts({"ann@example.com"})), QStringList{"contacts:ann"});
    EXPECT_EQ(ids(index.contacts({"(555) 123-4567"})), QStringList{"contacts:ann"});
    EXPECT_TRUE(index.contacts({}).isEmpty());
    EXPECT_TRUE(index.contacts({"no digits"}).isEmpty());
    EXPECT_EQ(ids(index.itemsFor({"ANN@example.com", "5551234567"}, Source::contacts)), QStringList{"messages:chat"});
    EXPECT_EQ(ids(index.itemsSharing({"a%b_c\\d@example.com"}, Source::messages)), QStringList{"messages:wild"});
    EXPECT_TRUE(index.itemsSharing({"a_b%c\\d@example.com"}, Source::messages).isEmpty());
    // Addresses compare lower-cased beyond ASCII too.
    EXPECT_EQ(ids(index.itemsSharing({"ünal@EXAMPLE.com"}, Source::messages)), QStringList{"messages:umlaut"});
}

TEST_F(IndexQueriesTest, ThePeopleOfManyListsOfHandlesAreEachListsOwnInTitleOrder)
{
    const auto card = [](const char *key, const char *title, const QStringList &handles) {
        Item item = ItemFactory::item(Source::contacts, QString::fromUtf8(key), QString::fromUtf8(title));
        item.handles = handles;
        return item;
    };
    index.replace(Source::contacts, {card("zed", "Sam Lee", {"sam@example.com"}), card("amy", "Sam Lee", {"+1-555-123-4567", "SAM@example.com"}),
                                     card("ann", "Ann Park", {"Ann@Example.com", "555.000.1111"}), card("bob", "Bob", {"bob@example.com"}),
                                     card("unal", "Ünal", {"Ünal@Example.com"})});
    index.replace(Source::messages, {withHandles(Source::messages, "chat", {"sam@example.com"})});

    const struct {
        QStringList handles;
        QStringList people;
    } cases[] = {
        // Cards of one title in the order they were written.
        {{"Sam@Example.com"}, {"contacts:zed", "contacts:amy"}},
        {{"5551234567", "ann@example.com"}, {"contacts:ann", "contacts:amy"}},
        // A country code of two digits before the same ten digits.
        {{"+44 555 000 1111"}, {"contacts:ann"}},
        {{"ÜNAL@example.com"}, {"contacts:unal"}},
        {{"Bob@Example.com", "bob@example.com"}, {"contacts:bob"}},
        {{"jo.ann@example.com"}, {}},
        {{"no digits"}, {}},
        {{}, {}},
    };
    QList<QStringList> lists;
    for (const auto &[handles, people] : cases)
        lists.append(handles);
    const QList<QList<Item>> each = index.itemsSharingEach(lists, Source::contacts);
    ASSERT_EQ(each.size(), lists.size());
    for (qsizetype at = 0; at < lists.size(); ++at) {
        const auto &[handles, people] = cases[at];
        EXPECT_EQ(ids(each.at(at)), people) << handles.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(ids(index.itemsSharing(handles, Source::contacts)), people) << handles.join(QLatin1Char(',')).toStdString();
    }
    EXPECT_EQ(ids(index.itemsSharing({"sam@example.com"}, Source::messages)), QStringList{"messages:chat"});
    EXPECT_TRUE(index.itemsSharingEach({}, Source::contacts).isEmpty());
}

// The people's lookup keeps the handles of a source once it has read them; every way the
// items change must reach it.
TEST_F(IndexQueriesTest, ThePeopleFoundFollowEveryWriteOfTheItems)
{
    const auto people = [&](const char *handle) { return ids(index.itemsSharing({QString::fromUtf8(handle)}, Source::contacts)); };
    index.replace(Source::contacts, {withHandles(Source::contacts, "ann", {"ann@example.com"}),
                                     withHandles(Source::contacts, "bob", {"bob@example.com"})});
    ASSERT_EQ(people("ann@example.com"), QStringList{"contacts:ann"});

    index.upsert(withHandles(Source::contacts, "ann", {"ann@work.example"}));
    EXPECT_TRUE(people("ann@example.com").isEmpty()) << "a card's handles edited";
    EXPECT_EQ(people("ANN@work.example"), QStringList{"contacts:ann"});

    Item taken = withHandles(Source::notes, "bob", {"bob@example.com"});
    taken.id = QStringLiteral("contacts:bob");
    index.upsert(taken);
    EXPECT_TRUE(people("bob@example.com").isEmpty()) << "a card's id taken by another app's item";

    index.remove(QStringLiteral("contacts:ann"));
    EXPECT_TRUE(people("ann@work.example").isEmpty()) << "a card removed";

    index.replace(Source::contacts, {withHandles(Source::contacts, "cy", {"cy@example.com"})});
    EXPECT_EQ(people("cy@example.com"), QStringList{"contacts:cy"});
    index.merge({withHandles(Source::contacts, "dee", {"dee@example.com"})}, {QStringLiteral("contacts:cy")}, {}, Date{0});
    EXPECT_TRUE(people("cy@example.com").isEmpty()) << "a card removed by a merge";
    EXPECT_EQ(people("dee@example.com"), QStringList{"contacts:dee"});

    EXPECT_THROW(index.unsyncedBatch([&] {
        index.upsert(withHandles(Source::contacts, "dee", {"dee@elsewhere.example"}));
        EXPECT_EQ(people("dee@elsewhere.example"), QStringList{"contacts:dee"});
        throw IndexError(QStringLiteral("stopped"));
    }),
                 IndexError);
    EXPECT_EQ(people("dee@example.com"), QStringList{"contacts:dee"}) << "a card's edit rolled back with its batch";
    EXPECT_TRUE(people("dee@elsewhere.example").isEmpty());

    {
        RawDatabase raw(index.path(), key());
        ASSERT_TRUE(raw.exec(QStringLiteral("UPDATE items SET handles='dee@home.example' WHERE id='contacts:dee'")));
    }
    EXPECT_EQ(people("dee@home.example"), QStringList{"contacts:dee"}) << "a card written by another connection";

    index.disconnect(Source::contacts);
    EXPECT_TRUE(people("dee@home.example").isEmpty());
}

// A query may ask for more people than SQLite lets one expression hold conditions.
TEST_F(IndexQueriesTest, ThousandsOfHandlesAreAskedForInOneQuery)
{
    QList<Item> cards;
    QStringList handles;
    for (int i = 0; i < 3000; ++i) {
        cards.append(withHandles(Source::contacts, QStringLiteral("card%1").arg(i), {QStringLiteral("+1555%1").arg(3000000 + i)}));
        handles.append(QStringLiteral("555-%1").arg(3000000 + i));
    }
    index.replace(Source::contacts, cards);
    index.replace(Source::messages, {withHandles(Source::messages, "last", {"+15553002999"})});

    EXPECT_EQ(index.itemsSharing(handles, Source::contacts).size(), 3000);
    EXPECT_EQ(ids(index.itemsFor(handles, Source::contacts)), QStringList{"messages:last"});
    EXPECT_EQ(index.tally({}, handles).sharing.size(), 3001);
}

TEST_F(IndexQueriesTest, SearchTakesTheFullTextPathAndFallsBackToSubstrings)
{
    Item both = ItemFactory::item(Source::notes, "both", "Meeting notes", "Notes from the meeting");
    Item title = ItemFactory::item(Source::notes, "title", "Meetup", "about notes");
    Item accent = ItemFactory::item(Source::notes, "accent", "Crème brûlée", "dessert");
    Item plain = ItemFactory::item(Source::notes, "plain", "Cafe list", "");
    Item percent = ItemFactory::item(Source::notes, "percent", "Sale", "now 50% off");
    Item x = ItemFactory::item(Source::notes, "x", "x", "");
    Item slash = ItemFactory::item(Source::notes, "slash", "Path", "C:\\temp");
    Item escaped = ItemFactory::item(Source::notes, "escaped", "Odd", "a \\% sign");
    index.replace(Source::notes, {both, title, accent, plain, percent, x, slash, escaped});

    struct Case {
        const char *query;
        QStringList found;
    } cases[] = {
        {"   \n", {}},
        {"meet notes", {"notes:both", "notes:title"}},
        {"x", {"notes:x"}},                   // one character: substring path
        {"creme brulee", {"notes:accent"}},   // the tokenizer folds accents
        {"Crème", {"notes:accent"}},          // accented text: substring path
        {"café", {"notes:plain"}},            // nothing as a substring: the folding full text
        {"--", {}},                           // no words: substring path finds nothing
        {"50%", {"notes:percent"}},
        {"0%", {"notes:percent"}},            // "0" matches no token start; "0%" literally
        {"\\%", {"notes:escaped"}},            // the backslash is literal too
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(index.search(QString::fromUtf8(c.query), 10)), c.found) << c.query;
    EXPECT_EQ(ids(index.search("meet notes", 10)).first(), QStringLiteral("notes:both"));
}

TEST_F(IndexQueriesTest, FullTextSyntaxInTheQueryIsTakenLiterally)
{
    index.replace(Source::notes, {ItemFactory::item(Source::notes, "near", "NEAR the station", "quote \"this\" one"),
                                  ItemFactory::item(Source::notes, "other", "Shopping", "apples are not pears and")});
    // Each of these would fail or change the query if it reached the full-text syntax as typed.
    struct Case {
        const char *query;
        QStringList found;
    } cases[] = {
        {"NEAR(", {"notes:near"}},
        {"NEAR(station", {"notes:near"}},
        {"station\"", {"notes:near"}},
        {"\"this\"", {"notes:near"}},
        {"^near", {"notes:near"}},
        {"-apples", {"notes:other"}},
        {"apples NOT pears", {"notes:other"}},
        {"apples AND", {"notes:other"}},
        {"title:near", {}},
        {"\"unbalanced", {}},
        {"*", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(index.search(QString::fromUtf8(c.query), 10)), c.found) << c.query;
}

TEST_F(IndexQueriesTest, SearchLimitsBothPaths)
{
    QList<Item> many;
    for (int i = 0; i < 12; ++i)
        many.append(ItemFactory::item(Source::notes, QString::number(i), QStringLiteral("Budget %1 ü").arg(i)));
    index.replace(Source::notes, many);
    EXPECT_EQ(index.search("budget", 5).size(), 5);
    EXPECT_EQ(index.search("ü", 5).size(), 5);
}

TEST_F(IndexQueriesTest, SearchesOfEveryLengthOfResultKeepTheirOwnAnswersAsStatementsAreKeptAndLetGo)
{
    // Note i holds the words w{i}x .. w{n}x, so the word w{j}x is in exactly the notes 1..j. Each
    // count of hits reads its rows through a list of its own length, a statement of its own:
    // more of them than the index keeps, asked twice over, the second time after the first
    // ones were let go.
    const int n = 130;
    QList<Item> notes;
    for (int i = 1; i <= n; ++i) {
        QStringList words;
        for (int j = i; j <= n; ++j)
            words.append(QStringLiteral("w%1x").arg(j));
        notes.append(ItemFactory::item(Source::notes, QString::number(i), words.join(QLatin1Char(' '))));
    }
    index.replace(Source::notes, notes);
    for (int round = 0; round < 2; ++round) {
        for (int j = 1; j <= n; ++j) {
            QStringList found = ids(index.search(QStringLiteral("w%1x").arg(j), n));
            found.sort();
            QStringList expected;
            for (int i = 1; i <= j; ++i)
                expected.append(QStringLiteral("notes:%1").arg(i));
            expected.sort();
            ASSERT_EQ(found, expected) << "w" << j << "x, round " << round;
        }
    }
}

TEST_F(IndexQueriesTest, ALongPastedTextIsStillLookedFor)
{
    // Far longer than any LIKE pattern SQLite accepts (50,000 bytes).
    const QString pasted = QStringLiteral("Ünïcode ").repeated(8000);
    index.replace(Source::notes, {ItemFactory::item(Source::notes, "long", "Pasted", QStringLiteral("start ") + pasted),
                                  ItemFactory::item(Source::notes, "short", "Other", QStringLiteral("Ünïcode"))});
    EXPECT_EQ(ids(index.search(pasted, 10)), QStringList{"notes:long"});
}

TEST_F(IndexQueriesTest, AWordRepeatedManyTimesIsAskedForOnce)
{
    // Each repeat of a word in the query would be matched against each of its places in the
    // item: millions of pairs to rank.
    const QString repeated = QStringLiteral("budget ").repeated(3000);
    index.replace(Source::notes, {ItemFactory::item(Source::notes, "long", "Budget", repeated),
                                  ItemFactory::item(Source::notes, "short", "Budget review", "")});
    EXPECT_EQ(ids(index.search(repeated + QStringLiteral("review"), 10)), QStringList{"notes:short"});
    EXPECT_EQ(ids(index.search(repeated, 10)).size(), 2);
}

TEST_F(IndexQueriesTest, SearchWithGuestsAddsTheFoundPeoplesEventsOnce)
{
    index.replace(Source::contacts, {withHandles(Source::contacts, "Dana", {"dana@example.com", "5550001111"})});
    Item review = withHandles(Source::calendar, "Review with Dana", {"dana@example.com", "5550001111"});
    Item lunch = withHandles(Source::calendar, "Lunch", {"DANA@example.com"});
    Item solo = withHandles(Source::calendar, "Solo", {"someone@example.com"});
    index.replace(Source::calendar, {review, lunch, solo});

    EXPECT_EQ(ids(index.searchWithGuests("dana", 10)),
              (QStringList{"contacts:Dana", "calendar:Review with Dana", "calendar:Lunch"}));
}

TEST_F(IndexQueriesTest, ItemsWhereBindsItsValues)
{
    index.replace(Source::notes, {ItemFactory::item(Source::notes, "1", "One"),
                                  ItemFactory::item(Source::notes, "2", "Two'); DROP TABLE items; --")});
    EXPECT_EQ(ids(index.items("title=? ORDER BY id", {QStringLiteral("Two'); DROP TABLE items; --")})),
              QStringList{"notes:2"});
    EXPECT_TRUE(index.items("no_such_column=?", {QStringLiteral("x")}).isEmpty());
    EXPECT_EQ(index.count(Source::notes), 2);
}
} // namespace QUILLORY_UNITY_ID
