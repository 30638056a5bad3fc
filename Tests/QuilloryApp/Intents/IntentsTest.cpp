// The intents as in-process callers run them: the spoken day, the arguments the adds hand the
// desk, the wait for a model that is still starting, the search and the item query. The machine
// is in Berlin, the display zone in Tokyo, on Friday 1 May 2026, 09:00 Berlin time.
#include "Model/DisplayTime.h"
#include "Model/Navigation.h"
#include "Model/PrivacyGate.h"
#include "QuilloryApp/AgentServer/DeskFixture.h"

#include "Fixtures/ItemFactory.h"
#include "Intents/AddEventIntent.h"
#include "Intents/AddNoteIntent.h"
#include "Intents/AddReminderIntent.h"
#include "Intents/AgendaIntent.h"
#include "Intents/OpenItemIntent.h"
#include "Intents/QuilloryItemQuery.h"
#include "Intents/SearchIntent.h"
#include "Model/DemoState.h"

#include <QRegularExpression>

#include <memory>

namespace QUILLORY_UNITY_ID {

namespace {

using ItemFactory::item;
using ModelFixture::at;

const QString siriOff = QStringLiteral("Siri and Shortcuts are off in Quillory. Turn them on in Quillory ▸ Settings ▸ Agents.");
const QString stillOpening = QStringLiteral("Quillory is still opening. Try again in a moment.");

// A moment in May 2026 by Tokyo's clock, seven hours ahead of Berlin at that time of year.
// tokyo(5) is still 17:00 on 4 May in Berlin, so a date written in the machine's zone would show
// the wrong day.
Date tokyo(int day, int hour = 0, int minute = 0)
{
    return at("Asia/Tokyo", 2026, 5, day, hour, minute);
}

// A task run from the event loop whose end, and the clock's time at it, can be looked at.
template <class T>
struct Watched {
    bool done = false;
    Date at;
    std::optional<T> value;
    QString refusal;
};

// Both parameters are taken by value, so the coroutine's frame keeps the task and the record alive
// across its suspensions; a reference could dangle by then. The test holds the same record through
// its own shared_ptr and reads it between moves of the clock.
template <class T>
QCoro::Task<> watch(QCoro::Task<T> task, std::shared_ptr<Watched<T>> seen)
{
    try {
        seen->value = co_await task;
    } catch (const Refusal &refusal) {
        seen->refusal = refusal.text();
    }
    // Reached after a value and after a refusal alike. done is set last, so a test that sees it
    // true can rely on the other fields.
    seen->at = Clock::current().now();
    seen->done = true;
}

class IntentsTest : public DeskFixture::Test {
protected:
    // A demo model showing Tokyo time.
    AgentDesk &openDemo()
    {
        AgentDesk &agents = open({QStringLiteral("--demo")});
        model->time().setZone(QStringLiteral("Asia/Tokyo"));
        return agents;
    }

    // The refusal text of an intent, or its dialog when it went through.
    template <class Intent>
    QString outcome(const Intent &intent)
    {
        // A refusal is thrown, not returned, so both ends are brought to one string. "(no dialog)"
        // marks an intent that went through silently, which an empty string would not show.
        try {
            return run(intent.perform()).dialog.value_or(QStringLiteral("(no dialog)"));
        } catch (const Refusal &refusal) {
            return refusal.text();
        }
    }
};

TEST_F(IntentsTest, TheDayIsSaidInCountsLinesAndTheAppsLeftOut)
{
    // The times in the table are read in the Tokyo zone set here: E1 starts at 9:00 AM there,
    // which would be 2:00 AM in Berlin.
    openDemo();
    const auto events = [](int count) {
        QList<Item> list;
        for (int i = 1; i <= count; ++i)
            list.append(ModelFixture::event(QStringLiteral("E%1").arg(i), tokyo(2, 8 + i)));
        return list;
    };
    QList<Item> mixed{ModelFixture::event(QStringLiteral("Fair"), tokyo(1), 24, true), ModelFixture::event(QStringLiteral("Dentist"), tokyo(1, 14, 5))};
    // Retreat has no start, yet it is counted and said as "all day", just like Fair, in its place
    // at the end of the list.
    Item undated = item(Source::calendar, QStringLiteral("Retreat"), QStringLiteral("Retreat"));
    mixed.append(undated);
    QList<Item> reminders;
    for (int i = 1; i <= 6; ++i)
        reminders.append(ModelFixture::reminder(QStringLiteral("R%1").arg(i), tokyo(1, 10)));

    // At most five events and five reminders are named, while the counts give the full number: 7
    // events end with "; and more" after E5, exactly 5 add nothing, and the sixth reminder becomes
    // " and more". "Nothing on" needs both lists empty. Closed apps are named at the end in either
    // case.
    const struct {
        AgendaDay day;
        QList<Item> events;
        QList<Item> reminders;
        QStringList closed;
        QString said;
    } rows[] = {
        {AgendaDay::today, {}, {}, {}, QStringLiteral("Today: nothing on.")},
        {AgendaDay::tomorrow, events(7), {}, {},
         QStringLiteral("Tomorrow: 7 events and 0 reminders. 9:00 AM E1; 10:00 AM E2; 11:00 AM E3; 12:00 PM E4; 1:00 PM E5; and more.")},
        {AgendaDay::tomorrow, events(5), {}, {},
         QStringLiteral("Tomorrow: 5 events and 0 reminders. 9:00 AM E1; 10:00 AM E2; 11:00 AM E3; 12:00 PM E4; 1:00 PM E5.")},
        {AgendaDay::today, {}, reminders.mid(0, 1), {}, QStringLiteral("Today: 0 events and 1 reminder. Due: R1.")},
        {AgendaDay::today, mixed, reminders, {},
         QStringLiteral("Today: 3 events and 6 reminders. Fair, all day; 2:05 PM Dentist; Retreat, all day. Due: R1, R2, R3, R4, R5 and more.")},
        {AgendaDay::today, {}, reminders.mid(0, 2), {QStringLiteral("Calendar")},
         QStringLiteral("Today: 0 events and 2 reminders. Due: R1, R2. Not included: Calendar.")},
        {AgendaDay::today, {}, {}, {QStringLiteral("Calendar"), QStringLiteral("Reminders")},
         QStringLiteral("Today: nothing on. Not included: Calendar and Reminders.")},
    };
    for (const auto &row : rows)
        EXPECT_EQ(AgendaIntent::say(row.day, row.events, row.reminders, row.closed), row.said);
}

TEST_F(IntentsTest, GetMyDayReadsTheDeskAndLogsIt)
{
    AgentDesk &agents = openDemo();
    const IntentResult result = run(AgendaIntent{AgendaDay::tomorrow}.perform());
    ASSERT_TRUE(result.value);
    EXPECT_TRUE(result.value->startsWith(QLatin1String("Tomorrow: "))) << result.value->toStdString();
    EXPECT_EQ(result.dialog, result.value);
    // The log has its newest entry first, so first() is the one this intent has just written.
    EXPECT_EQ(agents.log().first().agent, QStringLiteral("Siri and Shortcuts"));
    EXPECT_EQ(agents.log().first().line, QStringLiteral("Read the agenda for Tomorrow"));

    // With Calendar closed to agents the summary says so.
    agents.setReach(Reach::off, Source::calendar);
    // A closed app doesn't fail the agenda; the rest is still answered and the gap is named at the
    // end.
    EXPECT_TRUE(run(AgendaIntent{}.perform()).value->endsWith(QLatin1String(" Not included: Calendar.")));
}

TEST_F(IntentsTest, AddsSendTheirDatesInTheDisplayZone)
{
    openDemo();
    // arguments() only builds the JSON, so nothing is added here. A missing due or end leaves its
    // key out, while missing notes or body go as an empty string. All-day drops the clock times:
    // 15:00 on the 5th to 18:00 on the 6th becomes 2026-05-05 to 2026-05-06. Night bus starts at
    // 00:00 without all-day and is sent as a bare date too, unlike Lunch at 12:15.
    const struct {
        QJsonObject sent;
        QJsonObject expected;
    } rows[] = {
        {AddReminderIntent{QStringLiteral("Pay rent"), tokyo(5, 9, 30), std::nullopt}.arguments(),
         {{QStringLiteral("title"), QStringLiteral("Pay rent")}, {QStringLiteral("due"), QStringLiteral("2026-05-05T09:30")}, {QStringLiteral("notes"), QString()}}},
        {AddReminderIntent{QStringLiteral("Pay rent"), std::nullopt, QStringLiteral("by card")}.arguments(),
         {{QStringLiteral("title"), QStringLiteral("Pay rent")}, {QStringLiteral("notes"), QStringLiteral("by card")}}},
        {AddEventIntent{QStringLiteral("Fair"), tokyo(5, 15), tokyo(6, 18), true, std::nullopt}.arguments(),
         {{QStringLiteral("title"), QStringLiteral("Fair")}, {QStringLiteral("start"), QStringLiteral("2026-05-05")},
          {QStringLiteral("end"), QStringLiteral("2026-05-06")}, {QStringLiteral("notes"), QString()}}},
        {AddEventIntent{QStringLiteral("Night bus"), tokyo(5), std::nullopt, false, QStringLiteral("seat 4")}.arguments(),
         {{QStringLiteral("title"), QStringLiteral("Night bus")}, {QStringLiteral("start"), QStringLiteral("2026-05-05")}, {QStringLiteral("notes"), QStringLiteral("seat 4")}}},
        {AddEventIntent{QStringLiteral("Lunch"), tokyo(5, 12, 15), tokyo(5, 13), false, std::nullopt}.arguments(),
         {{QStringLiteral("title"), QStringLiteral("Lunch")}, {QStringLiteral("start"), QStringLiteral("2026-05-05T12:15")},
          {QStringLiteral("end"), QStringLiteral("2026-05-05T13:00")}, {QStringLiteral("notes"), QString()}}},
        {AddNoteIntent{QStringLiteral("Shelf"), std::nullopt}.arguments(),
         {{QStringLiteral("title"), QStringLiteral("Shelf")}, {QStringLiteral("body"), QString()}}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.sent, row.expected) << QJsonDocument(row.sent).toJson(QJsonDocument::Compact).toStdString();
}

TEST_F(IntentsTest, AnAddedReminderLandsAtTheTimeTheUserMeant)
{
    AgentDesk &agents = openDemo();
    EXPECT_EQ(outcome(AddReminderIntent{QStringLiteral(" Pay rent "), tokyo(5, 9, 30), std::nullopt}),
              QStringLiteral("Added \u201C Pay rent \u201D to Reminders."));
    const AgentAction &added = agents.log().first();
    EXPECT_EQ(added.agent, QStringLiteral("Siri and Shortcuts"));
    // In a demo model the undo text is "demo:" followed by the new item's id, so cutting off the
    // prefix gives the key to look it up in the index.
    const std::optional<Item> stored = model->index().item(added.undo.mid(QStringLiteral("demo:").size()));
    ASSERT_TRUE(stored);
    // The time travelled as the text 2026-05-05T09:30 and was read back in the display zone. Read
    // in Berlin's zone it would land seven hours later and fail here.
    EXPECT_EQ(stored->due, tokyo(5, 9, 30));
    EXPECT_FALSE(stored->dueIsDateOnly);

    EXPECT_EQ(outcome(AddEventIntent{QStringLiteral("Fair"), tokyo(5), std::nullopt, true, std::nullopt}),
              QStringLiteral("Added \u201CFair\u201D to Calendar."));
    EXPECT_EQ(outcome(AddNoteIntent{QStringLiteral("Shelf sizes"), QStringLiteral("90 x 30")}), QStringLiteral("Added \u201CShelf sizes\u201D to Notes."));
    // The desk's refusals reach the user as it words them for Siri.
    EXPECT_EQ(outcome(AddEventIntent{QStringLiteral("Fair"), tokyo(6), tokyo(5), false, std::nullopt}), QStringLiteral("The end is before the start."));
    // With the switch off an add is refused, unlike a search, which still goes through.
    agents.setSiriOn(false);
    EXPECT_EQ(outcome(AddNoteIntent{QStringLiteral("Shelf"), std::nullopt}), siriOff);
}

TEST_F(IntentsTest, AnIntentWaitsAboutThreeSecondsForTheDesk)
{
    const Date start = clock.now();
    const auto seen = std::make_shared<Watched<IntentResult>>();
    const QCoro::Task<> watching = watch(AgendaIntent{}.perform(), seen);
    // The two moves bracket the limit: 2.99 s is just short of it and 3.01 s just past. The
    // recorded end is 3.0 s because watch() notes the time when the refusal arrives, not when the
    // test looks.
    pass(2.99);
    EXPECT_FALSE(seen->done);
    pass(0.02);
    ASSERT_TRUE(seen->done);
    EXPECT_EQ(seen->refusal, stillOpening);
    EXPECT_NEAR(seen->at.since(start), 3.0, 1e-4);

    // A desk that comes at 1 s is taken at the next look.
    const auto later = std::make_shared<Watched<IntentResult>>();
    const Date second = clock.now();
    const QCoro::Task<> waiting = watch(AgendaIntent{}.perform(), later);
    // The model opens 1.0 s into the second wait and the intent ends at 1.05 s, at its first look
    // after that. Stopping at 1.2 s, far below the 3 s limit, shows that the desk was taken as
    // soon as it was seen.
    clock.after(1.0, &clock, [this] { openDemo(); });
    pass(1.2);
    ASSERT_TRUE(later->done);
    EXPECT_TRUE(later->refusal.isEmpty()) << later->refusal.toStdString();
    EXPECT_NEAR(later->at.since(second), 1.05, 1e-4);
}

TEST_F(IntentsTest, SearchNeitherWaitsNorLiftsQuickHide)
{
    const auto seen = std::make_shared<Watched<IntentResult>>();
    const QCoro::Task<> watching = watch(SearchIntent{QStringLiteral("kitchen")}.perform(), seen);
    // The event loop is served but the test doesn't move the clock, so an intent that waited for
    // the desk would not be done here.
    spin();
    ASSERT_TRUE(seen->done);
    EXPECT_EQ(seen->refusal, stillOpening);

    AgentDesk &agents = openDemo();
    model->setHidden(true);
    EXPECT_EQ(outcome(SearchIntent{QStringLiteral("kitchen")}), QStringLiteral("Quillory isn't available right now."));
    // The refused search leaves no trace: the words don't reach the navigation and the model stays
    // hidden.
    EXPECT_EQ(model->navigation().search(), QString());
    EXPECT_TRUE(model->hidden());

    model->setHidden(false);
    agents.setSiriOn(false);
    EXPECT_EQ(outcome(SearchIntent{QStringLiteral("kitchen")}), QStringLiteral("(no dialog)"));
    EXPECT_EQ(model->navigation().search(), QStringLiteral("kitchen"));
}

TEST_F(IntentsTest, AnItemFoundCanBeOpenedByItsId)
{
    AgentDesk &agents = openDemo();
    run(AddNoteIntent{QStringLiteral("Shelf sizes"), QStringLiteral("90 x 30")}.perform());
    // The blanks around the words don't count: the note titled "Shelf sizes" is still found.
    const QList<QuilloryItem> found = run(QuilloryItemQuery::entitiesMatching(QStringLiteral(" Shelf sizes ")));
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found.first().id.startsWith(QLatin1String("notes:demo-agent-")));
    EXPECT_EQ(found.first().title, QStringLiteral("Shelf sizes"));
    EXPECT_EQ(found.first().app, QStringLiteral("Notes"));
    EXPECT_EQ(run(QuilloryItemQuery::entities({QStringLiteral("notes:gone"), found.first().id})), found);

    EXPECT_EQ(outcome(OpenItemIntent{found.first()}), QStringLiteral("(no dialog)"));
    EXPECT_EQ(model->demoState().demoOpened.last(), found.first().id);
    EXPECT_EQ(agents.log().first().line, QStringLiteral("Opened \u201CShelf sizes\u201D in Notes"));
    // The item is looked up by its id, so a made-up one is refused when it is opened, though the
    // query above merely leaves unknown ids out.
    EXPECT_EQ(outcome(OpenItemIntent{QuilloryItem{QStringLiteral("notes:nope"), {}, {}}}), QStringLiteral("Quillory can't find that item."));
}

TEST_F(IntentsTest, UntitledItemsReadUntitledAndBlankWordsFindNothing)
{
    Item blank = item(Source::notes, QStringLiteral("blank"), QString(), QStringLiteral("tulip bulbs"));
    blank.kind = QStringLiteral("note");
    Item secret = item(Source::notes, QStringLiteral("secret"), QStringLiteral("Tulip secret"));
    secret.kind = QStringLiteral("note");
    // The items and the setting are in place before open(), so the model starts with them. It is
    // opened without --demo here.
    seed({blank, secret});
    defaults->set(QStringLiteral("siri.on"), true);
    open();
    // The mark needs the model's index, so it comes after open(); the privacy gate is then told to
    // reload, so that it knows of the mark before the queries run.
    model->index().setPrivate(secret.id, true);
    model->privacy().reloadPrivate();

    const QList<QuilloryItem> untitled{{blank.id, QStringLiteral("Untitled"), QStringLiteral("Notes")}};
    // "tulip" is in the text of one note and in the title of the other. Only the first comes back,
    // with "Untitled" for its empty title; the private one stays out, even when asked for by id.
    EXPECT_EQ(run(QuilloryItemQuery::entitiesMatching(QStringLiteral("tulip"))), untitled);
    EXPECT_EQ(run(QuilloryItemQuery::entities({secret.id, blank.id})), untitled);
    EXPECT_TRUE(run(QuilloryItemQuery::entitiesMatching(QStringLiteral(" \n "))).isEmpty());
}

} // namespace
} // namespace QUILLORY_UNITY_ID
