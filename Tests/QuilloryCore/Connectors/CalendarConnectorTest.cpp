/*
 * Runs the calendar and reminders connectors against a LinuxEventStore in a scratch database, with
 * the clock held at one moment, and compares the Items they give. Tests save their records first,
 * then read through fetch(), fetchChunks() or read(), and take the identifiers for the expected
 * ids from the saved objects. Authorization is a setting of the store: the fixture grants it for
 * both kinds and the access test changes it. The rules for ids, colours and the first line of
 * notes are also checked directly, without a store.
 */
#include "Connectors/CalendarConnector.h"
#include "Connectors/MakeConnector.h"
#include "Connectors/RemindersConnector.h"
#include "TestLoop.h"

#include "Clock.h"
#include "Support/TestMain.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <numeric>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

using Type = EventStore::EntityType;
using Status = EventStore::AuthorizationStatus;

// Takes wall-clock time in the machine's own zone, so the expected dates follow whatever zone the
// tests run in.
Date local(int year, int month, int day, int hour = 0, int minute = 0)
{
    return Date::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::systemTimeZone()));
}

// A store with both kinds granted, read at noon on 10 March 2030.
struct EventFixture {
    // The clock is declared ahead of the store so that it is already in force when the store is
    // constructed, and stays so until the store is gone.
    VirtualClock clock{local(2030, 3, 10, 12)};
    ScopedClock scoped{clock};
    LinuxEventStore store;

    // Each fixture gets its own database file, so records saved by one test don't turn up in the
    // next one's reads.
    EventFixture() : store(TestMain::scratch() + QStringLiteral("/calendar-%1.sqlite").arg(next()))
    {
        store.setAuthorizationStatus(Type::event, Status::fullAccess);
        store.setAuthorizationStatus(Type::reminder, Status::fullAccess);
    }
    // Counts from 1 for the life of the process, giving calendar-1.sqlite, calendar-2.sqlite and
    // so on.
    static int next()
    {
        static int count = 0;
        return ++count;
    }
};

} // namespace

TEST(CalendarConnector, AWeeklyEventGivesOneItemPerOccurrenceInTheWindow)
{
    EventFixture setup;
    // No frequency is set; the expected starts a week apart rest on weekly being the default. The
    // count of 3 ends the series well inside the window.
    EventStore::Event weekly{.title = QStringLiteral("Choir"), .start = local(2030, 3, 11, 19), .end = local(2030, 3, 11, 21),
                             .recurrence = EventStore::Recurrence{.count = 3}};
    setup.store.saveEvent(weekly);
    // Outside the window on both sides.
    EventStore::Event early{.title = QStringLiteral("Early"), .start = local(2030, 2, 1), .end = local(2030, 2, 1, 1)};
    // Seen from 10 March, Early lies 37 days back and Late 121 days ahead.
    EventStore::Event late{.title = QStringLiteral("Late"), .start = local(2030, 7, 9), .end = local(2030, 7, 9, 1)};
    setup.store.saveEvent(early);
    setup.store.saveEvent(late);

    const std::unique_ptr<Connector> connector = makeConnector(Source::calendar, &setup.store);
    const QList<Item> items = TestLoop::awaitTask(connector->fetch());
    ASSERT_EQ(items.size(), 3);
    // Occurrences of one series share the item identifier, so the start in whole seconds is what
    // keeps their ids distinct.
    const QString prefix = QStringLiteral("calendar:") + weekly.calendarItemIdentifier + QLatin1Char(':');
    for (int week = 0; week < 3; ++week) {
        // Gives 11, 18 and 25 March at 19:00. Building each date from the calendar, not by adding
        // 7 × 86400 seconds, keeps the hour right if the clocks change in between.
        const Date start = local(2030, 3, 11 + 7 * week, 19);
        EXPECT_EQ(items[week].id, prefix + QString::number(qint64(start.since1970())));
        EXPECT_EQ(items[week].start, start);
        EXPECT_EQ(items[week].end, start.adding(7200));
    }
}

TEST(CalendarConnector, CalendarAndRemindersReadOffTheAwaitingThreadInChunks)
{
    EventFixture setup;
    // Daily events through the whole window: more occurrences than one chunk holds.
    for (int i = 0; i < 16; ++i) {
        // The series has no count, so it doesn't run out before the window does.
        EventStore::Event daily{.title = QStringLiteral("Daily %1").arg(i), .start = local(2030, 2, 1, 9), .end = local(2030, 2, 1, 10),
                                .recurrence = EventStore::Recurrence{.frequency = EventStore::Frequency::daily}};
        setup.store.saveEvent(daily);
    }
    EventStore::Reminder reminder{.title = QStringLiteral("Call the plumber")};
    setup.store.saveReminder(reminder);
    for (Source source : {Source::calendar, Source::reminders}) {
        const std::unique_ptr<Connector> connector = makeConnector(source, &setup.store);
        QList<qsizetype> chunks;
        // The callback fills these locals from another thread. They are read only once awaitTask
        // has returned, when no more chunks can arrive.
        bool onAwaitingThread = false;
        TestLoop::awaitTask(connector->fetchChunks([&](QList<Item> &&chunk) {
            // The "or" keeps an earlier hit: one chunk delivered on the application's thread fails
            // the test, whatever thread later ones use.
            onAwaitingThread = onAwaitingThread || QThread::currentThread() == qApp->thread();
            chunks.append(chunk.size());
        }));
        EXPECT_FALSE(onAwaitingThread) << rawValue(source).toStdString();
        // The chunks together must hold as many items as a plain fetch, so none is lost or doubled
        // at a chunk boundary.
        EXPECT_EQ(std::accumulate(chunks.cbegin(), chunks.cend(), qsizetype(0)), TestLoop::awaitTask(connector->fetch()).size());
        EXPECT_TRUE(std::all_of(chunks.cbegin(), chunks.cend(), [](qsizetype size) { return size > 0 && size <= Connector::chunkSize; }));
        // The calendar must need several chunks, while the single reminder must not be split off
        // into more than one.
        EXPECT_EQ(chunks.size() > 1, source == Source::calendar) << rawValue(source).toStdString();
    }
}

TEST(CalendarConnector, EventFieldsAndAttendees)
{
    EventFixture setup;
    EventStore::Source account{.title = QStringLiteral("Work")};
    setup.store.addSource(account);
    // The calendar refers to its account by identifier and the event to its calendar, so the three
    // are saved in that order.
    EventStore::Calendar work{.title = QStringLiteral("Work"), .source = account.identifier,
                              .color = QColor::fromRgbF(0, 0.5, 1)};
    setup.store.saveCalendar(work);
    // The title is left unset to get the "New Event" fallback. Of the attendees, only the first
    // two become handles: the scheme matches in any case, spaces are trimmed and the address is
    // lowercased. An address with nothing after the @, one without an @ and a phone number are
    // dropped.
    EventStore::Event event{
        .calendar = work.identifier,
        .location = QStringLiteral("Room 4"),
        .start = local(2030, 3, 10),
        .end = local(2030, 3, 11),
        .allDay = true,
        .attendees = {{QStringLiteral("MAILTO:Ann.Lee@Example.COM")}, {QStringLiteral("mailto: bob@example.com ")},
                      {QStringLiteral("mailto:a@")}, {QStringLiteral("tel:+15550100")}, {QStringLiteral("mailto:nobody")}},
    };
    setup.store.saveEvent(event);
    const QList<Item> items = CalendarConnector(&setup.store).read();
    ASSERT_EQ(items.size(), 1);
    // The Item is compared as a whole, so a field not named here must still have its default
    // value.
    const Item expected{
        .id = QStringLiteral("calendar:") + event.calendarItemIdentifier + QLatin1Char(':')
              + QString::number(qint64(event.start.since1970())),
        .source = Source::calendar,
        .title = QStringLiteral("New Event"),
        .snippet = QStringLiteral("Room 4"),
        .container = QStringLiteral("Work"),
        .colorHex = QStringLiteral("#0080FF"),
        .start = event.start,
        .end = event.end,
        .allDay = true,
        .handles = {QStringLiteral("ann.lee@example.com"), QStringLiteral("bob@example.com")},
    };
    EXPECT_EQ(items.first(), expected);
}

TEST(CalendarConnector, IdsOfStartsBefore1970AndFractionsTruncate)
{
    // The fraction is cut towards zero: -90.7 gives -90, where rounding down would give -91.
    // Changing this would change the ids of such events.
    const EventStore::Event before{.calendarItemIdentifier = QStringLiteral("X"), .start = Date::fromSince1970(-90.7)};
    EXPECT_EQ(CalendarConnector::item(before, std::nullopt).id, QStringLiteral("calendar:X:-90"));
    const EventStore::Event after{.calendarItemIdentifier = QStringLiteral("X"), .start = Date::fromSince1970(90.7)};
    EXPECT_EQ(CalendarConnector::item(after, std::nullopt).id, QStringLiteral("calendar:X:90"));
    EXPECT_FALSE(CalendarConnector::item(after, std::nullopt).colorHex);
}

TEST(CalendarConnector, AccessFollowsTheStorePerKind)
{
    EventFixture setup;
    // Write-only access counts as denied, since the connector needs to read. Only the event status
    // changes in the loop, and reminders must stay granted throughout.
    const struct {
        Status status;
        Access access;
    } cases[] = {{Status::notDetermined, Access::notAsked}, {Status::fullAccess, Access::granted},
                 {Status::writeOnly, Access::denied}, {Status::denied, Access::denied}, {Status::restricted, Access::denied}};
    for (const auto &c : cases) {
        setup.store.setAuthorizationStatus(Type::event, c.status);
        EXPECT_EQ(CalendarConnector(&setup.store).access(), c.access);
        EXPECT_EQ(RemindersConnector(&setup.store).access(), Access::granted);
    }
    // Events are still at restricted, the last case of the loop, and the checks below depend on
    // it: asking for access fails, and a fetch gives an empty list and doesn't throw. Reminders
    // not yet decided are granted when asked.
    setup.store.setAuthorizationStatus(Type::reminder, Status::notDetermined);
    EXPECT_TRUE(TestLoop::awaitTask(RemindersConnector(&setup.store).requestAccess()));
    EXPECT_FALSE(TestLoop::awaitTask(CalendarConnector(&setup.store).requestAccess()));
    EXPECT_TRUE(TestLoop::awaitTask(CalendarConnector(&setup.store).fetch()).isEmpty());
    // A connector may be built with a null store; it then reports denied and reads nothing.
    EXPECT_EQ(CalendarConnector(nullptr).access(), Access::denied);
    EXPECT_TRUE(CalendarConnector(nullptr).read().isEmpty());
}

TEST(CalendarConnector, HexOfColours)
{
    // Channels are rounded to the nearest step: 0.5 × 255 is 127.5, which becomes 128, or 80 in
    // hex. Values outside 0 to 1 are clamped, so 1.2 gives FF and -0.1 gives 00. Colours given as
    // HSV are converted first, and an invalid colour has no hex at all.
    const struct {
        QColor color;
        std::optional<QString> expected;
    } cases[] = {
        {QColor::fromRgbF(1, 0, 0), QStringLiteral("#FF0000")},
        {QColor::fromRgbF(0, 0.5, 0), QStringLiteral("#008000")},
        {QColor::fromRgbF(1.2f, -0.1f, 0.5f), QStringLiteral("#FF0080")},
        {QColor::fromHsvF(0, 1, 1), QStringLiteral("#FF0000")},
        {QColor(0x12, 0xAB, 0xEF), QStringLiteral("#12ABEF")},
        {QColor(), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hex(c.color), c.expected) << c.color.name().toStdString();
}

TEST(RemindersConnector, OpenRemindersComeBeforeTheRecentlyCompleted)
{
    EventFixture setup;
    const Date now = Clock::current().now();
    EventStore::Reminder doneYesterday{.title = QStringLiteral("Yesterday"), .completed = true, .completionDate = now.adding(-86400)};
    // Fifteen days is too long ago to be listed, while a reminder completed yesterday still is.
    EventStore::Reminder doneLongAgo{.title = QStringLiteral("Long ago"), .completed = true, .completionDate = now.adding(-15 * 86400)};
    EventStore::Reminder first{.title = QStringLiteral("First")};
    EventStore::Reminder second{.title = QString()};
    // The completed ones are saved first, so the expected order can't simply be the order of
    // saving.
    for (EventStore::Reminder *reminder : {&doneYesterday, &doneLongAgo, &first, &second})
        setup.store.saveReminder(*reminder);

    const QList<Item> items = TestLoop::awaitTask(makeConnector(Source::reminders, &setup.store)->fetch());
    QStringList titles;
    for (const Item &item : items)
        titles.append(item.title);
    // The reminder saved with an empty title shows up as "New Reminder".
    EXPECT_EQ(titles, (QStringList{"First", "New Reminder", "Yesterday"}));
    EXPECT_EQ(items[0].id, QStringLiteral("reminders:") + first.calendarItemIdentifier);
    EXPECT_EQ(items[0].container, QStringLiteral("Reminders"));
    EXPECT_EQ(items[0].colorHex, QStringLiteral("#FF9500"));
    EXPECT_FALSE(items[0].done);
    EXPECT_TRUE(items[2].done);
}

TEST(RemindersConnector, DueDatesWithAndWithoutATime)
{
    EventFixture setup;
    EventStore::Reminder dated{.title = QStringLiteral("Dated"), .due = EventStore::DateComponents{.year = 2030, .month = 3, .day = 12}};
    EventStore::Reminder timed{.title = QStringLiteral("Timed"),
                               .due = EventStore::DateComponents{.year = 2030, .month = 3, .day = 12, .hour = 9, .minute = 30}};
    // Half past nine in Tokyo is 00:30 UTC, so the reminder's own zone must win over the
    // machine's.
    EventStore::Reminder zoned{.title = QStringLiteral("Zoned"),
                               .due = EventStore::DateComponents{.year = 2030, .month = 3, .day = 12, .hour = 9, .minute = 30,
                                                                 .timeZone = QStringLiteral("Asia/Tokyo")}};
    // 31 February doesn't exist. No due date can be made from it, but with no hour given it still
    // counts as date-only.
    EventStore::Reminder broken{.title = QStringLiteral("Broken"), .due = EventStore::DateComponents{.year = 2030, .month = 2, .day = 31}};
    EventStore::Reminder none{.title = QStringLiteral("None")};
    for (EventStore::Reminder *reminder : {&dated, &timed, &zoned, &broken, &none})
        setup.store.saveReminder(*reminder);
    const QList<Item> items = RemindersConnector(&setup.store).read();
    // The checks go by index, relying on open reminders coming back in the order they were saved.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0].due, local(2030, 3, 12));
    EXPECT_TRUE(items[0].dueIsDateOnly);
    EXPECT_EQ(items[1].due, local(2030, 3, 12, 9, 30));
    EXPECT_FALSE(items[1].dueIsDateOnly);
    EXPECT_EQ(items[2].due, Date::fromDateTime(QDateTime(QDate(2030, 3, 12), QTime(9, 30), QTimeZone("Asia/Tokyo"))));
    EXPECT_FALSE(items[3].due);
    EXPECT_TRUE(items[3].dueIsDateOnly);
    EXPECT_FALSE(items[4].due);
    // With no due date at all the flag is false, which sets this case apart from the broken date
    // above.
    EXPECT_FALSE(items[4].dueIsDateOnly);
}

TEST(RemindersConnector, SnippetIsTheFirstNonEmptyLine)
{
    // Carriage returns, vertical tabs and the Unicode line and paragraph separators end a line
    // just as a newline does. Leading spaces are kept, and text made only of breaks gives an empty
    // string.
    const struct {
        const char *notes;
        const char *line;
    } cases[] = {
        {"\n\nBuy milk\nand eggs", "Buy milk"}, {"  indented\nnext", "  indented"}, {"\r\n\u2028", ""},
        {"", ""}, {"one\u2029two", "one"}, {"\vx", "x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RemindersConnector::firstLine(QString::fromUtf8(c.notes)), QString::fromUtf8(c.line)) << c.notes;
}
} // namespace QUILLORY_UNITY_ID
