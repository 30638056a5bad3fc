/*
 * Exercises a LinuxEventStore on files of its own: access per entity type, events, reminders,
 * repeats, calendars and the conversion between dates and date components. Reads and saves depend
 * on the access status, so a test sets that first, often through GrantedStore, then saves records
 * and reads them back. A save fills identifiers and defaults into the struct it is given, and the
 * tests go on using that same variable to look up, change or remove the record.
 */
#include "EventStore.h"
#include "StoreFile.h"

#include "TestMain.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

using Type = EventStore::EntityType;
using Status = EventStore::AuthorizationStatus;

// The counter gives each call a new name, events-1 then events-2, so no two stores in one run
// share a file unless a test reuses the path on purpose. It starts over with the next process.
QString freshPath()
{
    static int count = 0;
    return TestMain::scratch() + QStringLiteral("/events-%1.sqlite").arg(++count);
}

// Without a zone the time is local, so stored dates and query windows agree wherever the tests
// run. Tests about zones pass one explicitly.
Date at(int year, int month, int day, int hour = 0, int minute = 0, const QTimeZone &zone = QTimeZone::systemTimeZone())
{
    return Date::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), zone));
}

// Access is held per entity type, so both are granted here. The store member is built before the
// constructor body runs, which is why the body can already use it.
struct GrantedStore {
    LinuxEventStore store{freshPath()};
    GrantedStore()
    {
        store.setAuthorizationStatus(Type::event, Status::fullAccess);
        store.setAuthorizationStatus(Type::reminder, Status::fullAccess);
    }
};

} // namespace

TEST(EventStore, NewStoreHasALocalAccountWithDefaultCalendarAndList)
{
    LinuxEventStore store(freshPath());
    ASSERT_EQ(store.sources().size(), 1);
    EXPECT_EQ(store.sources().first().type, EventStore::SourceType::local);
    const auto calendar = store.defaultCalendarForNewEvents();
    const auto list = store.defaultCalendarForNewReminders();
    // Stops the test here if either is absent, since the lines below dereference both.
    ASSERT_TRUE(calendar && list);
    EXPECT_EQ(calendar->type, Type::event);
    EXPECT_EQ(list->type, Type::reminder);
    EXPECT_EQ(calendar->source, store.sources().first().identifier);
    EXPECT_TRUE(calendar->color.isValid());
}

TEST(EventStore, AccessIsKeptPerKindAndAskingDoesNotOverturnARefusal)
{
    const QString path = freshPath();
    LinuxEventStore store(path);
    QSignalSpy changed(&store, &EventStore::changed);
    EXPECT_EQ(store.authorizationStatus(Type::event), Status::notDetermined);
    EXPECT_TRUE(store.requestFullAccess(Type::event));
    EXPECT_EQ(store.authorizationStatus(Type::event), Status::fullAccess);
    EXPECT_EQ(store.authorizationStatus(Type::reminder), Status::notDetermined);
    store.setAuthorizationStatus(Type::reminder, Status::denied);
    // The status is now denied, not notDetermined, so asking returns false and leaves the refusal
    // in place.
    EXPECT_FALSE(store.requestFullAccess(Type::reminder));
    // A second store on the same path sees the refusal, so the status lives in the file and not
    // just in the first object.
    EXPECT_EQ(LinuxEventStore(path).authorizationStatus(Type::reminder), Status::denied);
    // One change for the grant and one for the denial. A lower bound leaves room for additional
    // signals.
    EXPECT_GE(changed.size(), 2);
}

TEST(EventStore, ReadsGiveNothingAndWritesFailWithoutAccess)
{
    LinuxEventStore store(freshPath());
    store.setAuthorizationStatus(Type::event, Status::fullAccess);
    EventStore::Event event{.title = QStringLiteral("Lunch"), .start = at(2030, 5, 1, 12), .end = at(2030, 5, 1, 13)};
    // Saved while access is full, so the empty read below comes from the missing read access and
    // not from an empty store.
    store.saveEvent(event);
    store.setAuthorizationStatus(Type::event, Status::writeOnly);
    EXPECT_TRUE(store.events(at(2030, 4, 1), at(2030, 6, 1)).isEmpty());
    EventStore::Event another{.title = QStringLiteral("Write only"), .start = at(2030, 5, 2), .end = at(2030, 5, 2, 1)};
    EXPECT_NO_THROW(store.saveEvent(another));

    EventStore::Reminder reminder{.title = QStringLiteral("Milk")};
    // Reminder access is still notDetermined here: the status set for events does not carry over
    // to reminders, and undecided counts as no access.
    EXPECT_THROW(store.saveReminder(reminder), StoreError);
    store.setAuthorizationStatus(Type::reminder, Status::denied);
    EXPECT_THROW(store.saveReminder(reminder), StoreError);
    // Reading without access gives an empty list where saving throws.
    EXPECT_TRUE(store.incompleteReminders(std::nullopt, std::nullopt).isEmpty());
}

TEST(EventStore, SavedEventsComeBackWithBothIdentifiers)
{
    GrantedStore granted;
    LinuxEventStore &store = granted.store;
    EventStore::Event event{
        .title = QStringLiteral("Review"),
        .location = QStringLiteral("Room 4"),
        .start = at(2030, 5, 1, 9),
        .end = at(2030, 5, 1, 10),
        .timeZone = QStringLiteral("Europe/Paris"),
        .attendees = {{QStringLiteral("mailto:ann@example.com"), QStringLiteral("Ann")}},
    };
    // The save writes both identifiers and the default calendar back into event, which is what
    // lets the whole struct be compared with the stored one below.
    store.saveEvent(event);
    EXPECT_FALSE(event.eventIdentifier.isEmpty());
    EXPECT_FALSE(event.calendarItemIdentifier.isEmpty());
    EXPECT_NE(event.eventIdentifier, event.calendarItemIdentifier);
    EXPECT_EQ(event.calendar, store.defaultCalendarForNewEvents()->identifier);
    ASSERT_TRUE(store.event(event.eventIdentifier));
    EXPECT_EQ(*store.event(event.eventIdentifier), event);
    EXPECT_EQ(*store.event(event.calendarItemIdentifier), event);

    event.title = QStringLiteral("Review, moved");
    // The identifiers are already set, so this save updates the stored event; a second insert
    // would make the count below 2.
    store.saveEvent(event);
    const QList<EventStore::Event> found = store.events(at(2030, 5, 1), at(2030, 5, 2));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().title, QStringLiteral("Review, moved"));

    store.removeEvent(event);
    EXPECT_FALSE(store.event(event.eventIdentifier));
    // Removing an event that is already gone is an error, not a silent success.
    EXPECT_THROW(store.removeEvent(event), StoreError);
}

TEST(EventStore, BadSavesAreRefusedAndLeaveTheStoreAsItWas)
{
    GrantedStore granted;
    LinuxEventStore &store = granted.store;
    EventStore::Event backwards{.title = QStringLiteral("Backwards"), .start = at(2030, 5, 1, 10), .end = at(2030, 5, 1, 9)};
    EXPECT_THROW(store.saveEvent(backwards), StoreError);
    // An unknown calendar is refused. Only an event that names no calendar gets the default one.
    EventStore::Event elsewhere{.calendar = QStringLiteral("nope"), .start = at(2030, 5, 1), .end = at(2030, 5, 1, 1)};
    EXPECT_THROW(store.saveEvent(elsewhere), StoreError);
    // The calendar exists but holds events, so a reminder cannot go into it.
    EventStore::Reminder inCalendar{.calendar = store.defaultCalendarForNewEvents()->identifier};
    EXPECT_THROW(store.saveReminder(inCalendar), StoreError);

    // Saves fail with this message until it is cleared with nullopt below.
    store.setWriteFailure(QStringLiteral("The disk is full."));
    EventStore::Event event{.title = QStringLiteral("Lost"), .start = at(2030, 5, 1), .end = at(2030, 5, 1, 1)};
    try {
        store.saveEvent(event);
        // Reached only if the save did not throw. A try block is used because the message has to
        // be checked too.
        ADD_FAILURE() << "saved";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("The disk is full."));
    }
    store.setWriteFailure(std::nullopt);
    // The window spans the year that holds each refused event, so a partly saved one would show
    // up.
    EXPECT_TRUE(store.events(at(2030, 1, 1), at(2031, 1, 1)).isEmpty());
}

TEST(EventStore, RepeatsExpandIntoOccurrencesInTheWindow)
{
    GrantedStore granted;
    LinuxEventStore &store = granted.store;
    const struct {
        EventStore::Recurrence rule;
        Date first;
        // Starts expected between 1 December 2029 and 1 February 2030. The weekly rule has no end,
        // but after 28 January comes 4 February, outside the window. A count includes the first
        // occurrence, so interval 10 with count 2 gives 1 and 11 January. An until equal to an
        // occurrence's start still keeps it.
        QList<Date> expected;
    } cases[] = {
        {{.frequency = EventStore::Frequency::weekly},
         at(2030, 1, 7, 9),
         {at(2030, 1, 7, 9), at(2030, 1, 14, 9), at(2030, 1, 21, 9), at(2030, 1, 28, 9)}},
        {{.frequency = EventStore::Frequency::daily, .interval = 10, .count = 2}, at(2030, 1, 1, 8), {at(2030, 1, 1, 8), at(2030, 1, 11, 8)}},
        {{.frequency = EventStore::Frequency::weekly, .until = at(2030, 1, 14, 9)}, at(2030, 1, 7, 9), {at(2030, 1, 7, 9), at(2030, 1, 14, 9)}},
        // Months without a 31st have no occurrence.
        {{.frequency = EventStore::Frequency::monthly}, at(2029, 12, 31, 18), {at(2029, 12, 31, 18), at(2030, 1, 31, 18)}},
    };
    for (const auto &c : cases) {
        EventStore::Event event{.title = QStringLiteral("Repeat"), .start = c.first, .end = c.first.adding(1800), .recurrence = c.rule};
        store.saveEvent(event);
        QList<Date> starts;
        for (const EventStore::Event &occurrence : store.events(at(2029, 12, 1), at(2030, 2, 1))) {
            // Occurrences share the series' item identifier and differ by occurrenceDate, which is
            // their own start here as none was moved.
            EXPECT_EQ(occurrence.calendarItemIdentifier, event.calendarItemIdentifier);
            EXPECT_EQ(occurrence.end, occurrence.start.adding(1800));
            EXPECT_EQ(occurrence.occurrenceDate, occurrence.start);
            starts.append(occurrence.start);
        }
        EXPECT_EQ(starts, c.expected);
        // Removing from the first occurrence onward clears the whole series, so the next case
        // starts with an empty window.
        store.removeEvent(event, EventStore::Span::futureEvents);
    }
}

TEST(EventStore, RemovingOneOccurrenceOrTheRestOfASeries)
{
    GrantedStore granted;
    LinuxEventStore &store = granted.store;
    EventStore::Event event{.title = QStringLiteral("Standup"), .start = at(2030, 3, 4, 9), .end = at(2030, 3, 4, 9, 15),
                            .recurrence = EventStore::Recurrence{.frequency = EventStore::Frequency::daily}};
    store.saveEvent(event);
    QList<EventStore::Event> week = store.events(at(2030, 3, 4), at(2030, 3, 9));
    // Daily from 4 March, the window up to midnight on 9 March holds the 4th to the 8th. The
    // indexes below rely on these five.
    ASSERT_EQ(week.size(), 5);
    // week[1] is 5 March, and without a span only that occurrence goes. week[3] is 7 March, and
    // futureEvents takes it and the 8th, leaving the 4th and the 6th.
    store.removeEvent(week[1]);
    store.removeEvent(week[3], EventStore::Span::futureEvents);
    QList<Date> left;
    for (const EventStore::Event &occurrence : store.events(at(2030, 3, 4), at(2030, 3, 9)))
        left.append(occurrence.start);
    EXPECT_EQ(left, (QList<Date>{at(2030, 3, 4, 9), at(2030, 3, 6, 9)}));
}

TEST(EventStore, RemindersKeepTheirDueComponentsAndCompletion)
{
    GrantedStore granted;
    LinuxEventStore &store = granted.store;
    EventStore::Reminder dated{.title = QStringLiteral("Call"), .due = EventStore::DateComponents{.year = 2030, .month = 2, .day = 3}};
    EventStore::Reminder timed{.title = QStringLiteral("Pay"),
                               .due = EventStore::DateComponents{.year = 2030, .month = 2, .day = 3, .hour = 9, .minute = 30,
                                                                 .timeZone = QStringLiteral("Asia/Tokyo")}};
    EventStore::Reminder done{.title = QStringLiteral("Old"), .completed = true, .completionDate = Date{1000}};
    store.saveReminder(dated);
    store.saveReminder(timed);
    store.saveReminder(done);
    EXPECT_EQ(*store.reminder(dated.calendarItemExternalIdentifier), dated);

    const QList<EventStore::Reminder> open = store.incompleteReminders(std::nullopt, std::nullopt);
    // The completed reminder is left out, and with no bounds given both open ones are returned.
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open[0], dated);
    EXPECT_EQ(open[1], timed);
    // The components' own zone wins over the one passed in: 09:30 in Tokyo is 00:30 UTC.
    EXPECT_EQ(open[1].due->date(QTimeZone::utc()), at(2030, 2, 3, 9, 30, QTimeZone("Asia/Tokyo")));
    // Both bounds are the same midnight, so the range includes its ends. A due date without an
    // hour counts as that midnight, while the timed reminder falls at another instant.
    EXPECT_EQ(store.incompleteReminders(at(2030, 2, 3), at(2030, 2, 3)), QList<EventStore::Reminder>{dated});
    EXPECT_EQ(store.completedReminders(Date{0}, Date{2000}), QList<EventStore::Reminder>{done});

    timed.completed = true;
    store.saveReminder(timed);
    // The test set only completed, so the save supplied the completion date.
    EXPECT_TRUE(store.reminder(timed.calendarItemIdentifier)->completionDate.has_value());
    store.removeReminder(dated.calendarItemIdentifier);
    EXPECT_FALSE(store.reminder(dated.calendarItemIdentifier));
}

TEST(EventStore, ComponentsThatFormNoDateGiveNone)
{
    const QTimeZone zone("Europe/Berlin");
    using C = EventStore::DateComponents;
    EXPECT_FALSE((C{.year = 2030, .month = 13, .day = 1}.date(zone)));
    EXPECT_FALSE((C{.year = 2030, .month = 2, .day = 30}.date(zone)));
    EXPECT_FALSE((C{.month = 2, .day = 3}.date(zone)));
    // An unknown zone gives no date; it does not fall back to the zone passed in.
    EXPECT_FALSE((C{.year = 2030, .month = 2, .day = 3, .timeZone = QStringLiteral("Nowhere/Land")}.date(zone)));
    // Without an hour the result is midnight in the zone passed in.
    EXPECT_EQ((C{.year = 2030, .month = 2, .day = 3}.date(zone)), at(2030, 2, 3, 0, 0, zone));
    const C timed = C::of(at(2030, 2, 3, 9, 30, zone), zone, false);
    EXPECT_EQ(timed.hour, 9);
    // Passing UTC still gives the Berlin instant, so of() recorded the zone in the components.
    // With true as its last argument, below, it leaves the hour unset.
    EXPECT_EQ(timed.date(QTimeZone::utc()), at(2030, 2, 3, 9, 30, zone));
    EXPECT_FALSE(C::of(at(2030, 2, 3, 9, 30, zone), zone, true).hour);
}

TEST(EventStore, RemovingACalendarTakesItsEventsAndTheDefaultFallsBack)
{
    GrantedStore granted;
    LinuxEventStore &store = granted.store;
    EventStore::Source google{.title = QStringLiteral("Google"), .type = EventStore::SourceType::calDAV};
    // The source must be added before the calendar is built, because this call fills in the
    // identifier that work refers to. The same goes for work and the event below.
    store.addSource(google);
    EventStore::Calendar work{.title = QStringLiteral("Work"), .source = google.identifier, .color = QColor(Qt::red)};
    store.saveCalendar(work);
    EventStore::Event event{.calendar = work.identifier, .start = at(2030, 1, 1), .end = at(2030, 1, 1, 1)};
    store.saveEvent(event);
    // Copied before the removal, as the default changes with it.
    const QString old = store.defaultCalendarForNewEvents()->identifier;
    store.removeCalendar(old);
    EXPECT_EQ(store.defaultCalendarForNewEvents()->identifier, work.identifier);
    store.removeCalendar(work.identifier);
    EXPECT_FALSE(store.event(event.eventIdentifier));
    // The reminder list is still there, but it does not stand in as a calendar for events.
    EXPECT_FALSE(store.defaultCalendarForNewEvents());
}
} // namespace QUILLORY_UNITY_ID
