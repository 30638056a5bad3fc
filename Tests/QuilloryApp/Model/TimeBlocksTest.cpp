// Time blocks: the free hour of a day, writing the hour into this machine's event store with its
// index row and project memberships as one undo step, taking it back, and the demo run's blocks.
#include "Model/AppModel.h"
#include "Model/DayQueries.h"
#include "Model/ItemQueries.h"
#include "Model/ProjectBook.h"
#include "Model/SourceStatus.h"
#include "Model/TimeBlocks.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Connectors/CalendarConnector.h"
#include "EventStore.h"
#include "Model/Author.h"
#include "Model/MimeDropProvider.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "UndoManager.h"

#include <QMimeData>
#include <QRegularExpression>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

using PageFixture::berlin;

// Takes the end away from an ordinary event, for the free-hour case of an event that has a start
// but no known length.
Item untimed(const QString &key, Date start)
{
    Item item = event(key, start);
    item.end = std::nullopt;
    return item;
}

// The list name goes into container, which a block later quotes in the event's notes, as in "From
// Reminders · Work". An empty list leaves just "From Reminders".
Item listed(const QString &key, const QString &title, const QString &list)
{
    Item item = reminder(key, berlin(3, 14), true);
    item.title = title;
    item.container = list;
    return item;
}

// Thursday 13 March 2025 at 10:00 in Berlin, Calendar and Reminders connected, the store's
// access given.
class TimeBlocksTest : public PageFixture::Test {
protected:
    // With this clock, day(1) is Friday 14 March, the day most blocks here are dropped on.
    TimeBlocksTest() : Test({"Europe/Berlin", 2025, 3, 13, 10, 0}, PageFixture::Start::seeded) {}

    // Seeds the index, builds the model and lets its start-up work run before store access is
    // given and the undo manager attached. The undo manager is a fixture member, so it outlives
    // the model that a test holds as a local.
    std::unique_ptr<AppModel> start(const QList<Item> &items, const QStringList &arguments = {})
    {
        seed(items, {Source::calendar, Source::reminders});
        auto model = make(arguments);
        spin();
        for (auto type : {EventStore::EntityType::event, EventStore::EntityType::reminder})
            machine(*model).setAuthorizationStatus(type, EventStore::AuthorizationStatus::fullAccess);
        model->undo = &undo;
        return model;
    }

    // The cast holds only while the model's store really is a LinuxEventStore. It gives the tests
    // the switches they need: access status, write failures and removing an event behind the app's
    // back.
    static LinuxEventStore &machine(AppModel &model) { return static_cast<LinuxEventStore &>(model.store()); }

    // The window spans the whole of March and most of April, so it covers the days blocked here,
    // and an empty result means that no block reached the store.
    static QList<EventStore::Event> storedEvents(AppModel &model)
    {
        return model.store().events(berlin(3, 1), berlin(4, 30));
    }

    // The model's clock moves with the virtual one.
    void moveTo(AppModel &model, Date now)
    {
        clock.set(now);
        ModelSeam::setNow(model, now);
    }

    UndoManager undo;
};

} // namespace

TEST_F(TimeBlocksTest, TheFreeHourOfADay)
{
    const auto model = start({listed(QStringLiteral("plugs"), QStringLiteral("Buy wall plugs"), QStringLiteral("Home"))});
    // The search starts at 9:00 or, for today, at the next half hour strictly after now if that is
    // later: 14:10 gives 14:30, 14:30 gives 15:00, and 7:50 still gives 9:00. A day whose usual
    // hours are full goes on into the evening.
    const struct {
        const char *what;
        Date now;
        Date day;
        // A start moves to the end of whatever is in the way, without rounding: 9:00 plus 1.75
        // hours gives 10:45. A gap must hold the full hour, so the half hour from 10:00 to 10:30
        // is passed over, while 9:00 to 10:00 between touching events fits exactly. An event with
        // no end takes one minute, 9:30 to 9:31, and an all-day event takes nothing.
        QList<Item> events;
        // Empty when the hour would run past midnight: at 23:10 the next half hour is 23:30, which
        // would end at 0:30 the next day.
        std::optional<Date> hour;
    } cases[] = {
        {"tomorrow, nothing on", berlin(3, 13, 10), berlin(3, 14), {}, berlin(3, 14, 9)},
        {"today at 14:10", berlin(3, 13, 14, 10), berlin(3, 13), {}, berlin(3, 13, 14, 30)},
        {"today at 14:30", berlin(3, 13, 14, 30), berlin(3, 13), {}, berlin(3, 13, 15)},
        {"today before nine", berlin(3, 13, 7, 50), berlin(3, 13), {}, berlin(3, 13, 9)},
        {"today at 20:40, after closing", berlin(3, 13, 20, 40), berlin(3, 13), {}, berlin(3, 13, 21)},
        {"today at 23:10", berlin(3, 13, 23, 10), berlin(3, 13), {}, std::nullopt},
        {"two events with a half hour between",
         berlin(3, 13, 10),
         berlin(3, 14),
         {event(QStringLiteral("a"), berlin(3, 14, 9)), event(QStringLiteral("b"), berlin(3, 14, 10, 30), 0.5)},
         berlin(3, 14, 11)},
        {"an end off the grid", berlin(3, 13, 10), berlin(3, 14), {event(QStringLiteral("a"), berlin(3, 14, 9), 1.75)}, berlin(3, 14, 10, 45)},
        {"no end", berlin(3, 13, 10), berlin(3, 14), {untimed(QStringLiteral("a"), berlin(3, 14, 9, 30))}, berlin(3, 14, 9, 31)},
        {"touching events",
         berlin(3, 13, 10),
         berlin(3, 14),
         {event(QStringLiteral("a"), berlin(3, 14, 8)), event(QStringLiteral("b"), berlin(3, 14, 10))},
         berlin(3, 14, 9)},
        {"all day", berlin(3, 13, 10), berlin(3, 14), {event(QStringLiteral("a"), at("UTC", 2025, 3, 14), 24, true)}, berlin(3, 14, 9)},
        {"last evening's event", berlin(3, 13, 10), berlin(3, 14), {event(QStringLiteral("a"), berlin(3, 13, 20), 14)}, berlin(3, 14, 10)},
        {"a full day opens the evening",
         berlin(3, 13, 10),
         berlin(3, 14),
         {event(QStringLiteral("a"), berlin(3, 14, 8), 13)},
         berlin(3, 14, 21)},
        {"the 23-hour day, from the day before", berlin(3, 29, 12), berlin(3, 30), {}, berlin(3, 30, 9)},
        {"the 23-hour day at 14:10", berlin(3, 30, 14, 10), berlin(3, 30), {}, berlin(3, 30, 14, 30)},
        {"the 23-hour day at 23:10", berlin(3, 30, 23, 10), berlin(3, 30), {}, std::nullopt},
        {"the 23-hour day taken until 22:30",
         berlin(3, 29, 12),
         berlin(3, 30),
         {event(QStringLiteral("a"), berlin(3, 30, 8), 14.5)},
         berlin(3, 30, 22, 30)},
    };
    // One model serves the whole table. Replacing the calendar rows drops those of the case
    // before, so the clock and the events both have to be set before asking.
    for (const auto &c : cases) {
        moveTo(*model, c.now);
        model->index().replace(Source::calendar, c.events);
        EXPECT_EQ(model->timeBlocks().freeHour(c.day, TimeBlocks::hour), c.hour) << c.what;
    }
}

TEST_F(TimeBlocksTest, MadeHoursStayBusyUntilAReadThatBeganLater)
{
    const auto model = start({listed(QStringLiteral("plugs"), QStringLiteral("Buy wall plugs"), QStringLiteral("Home")),
                              listed(QStringLiteral("frame"), QStringLiteral("Pick up the frame"), QStringLiteral("Errands"))});
    TimeBlocks &blocks = model->timeBlocks();
    // Time moves without serving the event loop, so the re-import each block schedules stays
    // asleep and the test plays the imports itself.
    const Date readBefore = clock.now();
    clock.set(clock.now().adding(30));
    const Date firstMade = clock.now();
    const std::optional<TimeBlock> first = blocks.block(QStringLiteral("reminders:plugs"), model->days().day(1));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->start, berlin(3, 14, 9));
    clock.set(clock.now().adding(30));
    // A second drop within ten minutes goes after the first.
    const std::optional<TimeBlock> second = blocks.block(QStringLiteral("reminders:frame"), model->days().day(1));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->start, berlin(3, 14, 10));
    EXPECT_EQ(second->end, berlin(3, 14, 11));

    // A read that began before the blocks lands without their events.
    model->index().replace(Source::calendar, {});
    // A Reminders import frees nothing, however late it began, because it says nothing about which
    // events Calendar holds.
    blocks.importLanded(Source::reminders, clock.now());
    blocks.importLanded(Source::calendar, readBefore);
    EXPECT_EQ(blocks.madeHours().size(), 2);
    // So does one that began in the very instant of the first block: it may have begun first.
    blocks.importLanded(Source::calendar, firstMade);
    EXPECT_EQ(blocks.madeHours().size(), 2);
    // The index holds no events by now, so 11:00 comes from the made hours alone: 9:00 to 10:00
    // and 10:00 to 11:00 are still taken.
    EXPECT_EQ(blocks.freeHour(model->days().day(1), TimeBlocks::hour), berlin(3, 14, 11));
    // One that began after the first block frees its hour; the second's stays busy.
    blocks.importLanded(Source::calendar, clock.now().adding(-15));
    // This read began at second 45, after the first block at 30 and before the second at 60. Made
    // hours are keyed by the id of the calendar item, not of the reminder.
    EXPECT_EQ(blocks.madeHours().keys(), QStringList{second->item});
    EXPECT_EQ(blocks.freeHour(model->days().day(1), TimeBlocks::hour), berlin(3, 14, 9));
    // Ten minutes on, no made hour counts any more.
    clock.set(clock.now().adding(TimeBlocks::madeHourLife));
    // Age decides whether a made hour counts, but it doesn't remove the entry, which is still
    // listed here.
    EXPECT_EQ(blocks.madeHours().size(), 1);
    EXPECT_EQ(blocks.freeHour(model->days().day(1), TimeBlocks::hour), berlin(3, 14, 9));
}

TEST_F(TimeBlocksTest, ABlockWritesOneEventIntoTheStoreAndTheLiveProject)
{
    const Item work = listed(QStringLiteral("report"), QStringLiteral("Finish the report"), QStringLiteral("Work"));
    // The display zone differs from the machine's Berlin, so the test can tell which one sets the
    // hour and the event's time zone.
    const auto model = start({work}, {QStringLiteral("--zone"), QStringLiteral("Asia/Tokyo")});
    const Project live = model->projectBook().createProject(QStringLiteral("Launch"), {work.id});
    // A project deleted since still has its member row.
    model->index().addMembers({Member::of(work, QStringLiteral("project:gone"), Author::you)});
    // Creating the project left an undo step of its own. Clearing it means that whatever can be
    // undone later comes from the block.
    undo.removeAllActions();
    // Both memberships are in the index, the live project's and the deleted one's. The block must
    // copy just the first to the new event.
    ASSERT_EQ(model->index().projectIDs(work.id).size(), 2);

    const std::optional<TimeBlock> made = model->timeBlocks().block(work.id, model->days().day(1));
    ASSERT_TRUE(made);
    const QList<EventStore::Event> written = storedEvents(*model);
    ASSERT_EQ(written.size(), 1);
    const EventStore::Event &event = written.first();
    EXPECT_EQ(event.title, QStringLiteral("Finish the report"));
    EXPECT_EQ(event.notes, QStringLiteral("From Reminders · Work"));
    EXPECT_EQ(event.calendar, model->store().defaultCalendarForNewEvents()->identifier);
    EXPECT_EQ(event.timeZone, QStringLiteral("Asia/Tokyo"));
    // The hour is nine in the display zone: 9:00 on 14 March in Tokyo is 1:00 in Berlin.
    EXPECT_EQ(event.start, at("Asia/Tokyo", 2025, 3, 14, 9));
    EXPECT_EQ(event.end, at("Asia/Tokyo", 2025, 3, 14, 10));
    EXPECT_EQ(made->event, QStringLiteral("event:") + event.eventIdentifier);
    // The row gets the id that the connector would derive from the stored event. A later Calendar
    // import then meets the same id and replaces the row instead of adding a second one.
    EXPECT_EQ(made->item, CalendarConnector::item(event, model->store().calendar(event.calendar)).id);
    EXPECT_EQ(made->projects, QStringList{live.id});
    EXPECT_EQ(model->timeBlocks().lastBlock(), made);
    EXPECT_EQ(model->index().projectIDs(made->item), QStringList{live.id});

    // Calendar read again: one row of that id.
    run(model->readAgain(Source::calendar));
    const QList<Item> rows = model->index().events(model->days().day(1), model->days().day(2));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().id, made->item);

    // One step, with no project step of its own; undoing it takes everything back out.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Block Time"));
    undo.undo();
    // Store event, index row, membership and made hour all go with a single undo, and nothing is
    // left on the stack, so the block registered one step for the lot.
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(storedEvents(*model).isEmpty());
    EXPECT_EQ(model->index().item(made->item), std::nullopt);
    EXPECT_TRUE(model->index().projectIDs(made->item).isEmpty());
    EXPECT_EQ(model->timeBlocks().lastBlock(), std::nullopt);
    EXPECT_TRUE(model->timeBlocks().madeHours().isEmpty());

    // Redo writes a new event at the same hour.
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Block Time"));
    undo.redo();
    const QList<EventStore::Event> again = storedEvents(*model);
    ASSERT_EQ(again.size(), 1);
    // The store gives the rewritten event a fresh identifier. Anything keyed by the old event,
    // such as its target and its project membership, has to be made anew and not restored.
    EXPECT_NE(again.first().eventIdentifier, event.eventIdentifier);
    EXPECT_EQ(again.first().start, event.start);
    ASSERT_TRUE(model->timeBlocks().lastBlock());
    EXPECT_NE(model->timeBlocks().lastBlock()->target, made->target);
    EXPECT_EQ(model->index().projectIDs(model->timeBlocks().lastBlock()->item), QStringList{live.id});
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Block Time"));
}

TEST_F(TimeBlocksTest, RefusedSavesWriteNothingAndRefusedRemovalsKeepTheBlock)
{
    // No list name here, so the notes checked below have no list after "From Reminders".
    const Item plugs = listed(QStringLiteral("plugs"), QStringLiteral("Buy wall plugs"), QString());
    const auto model = start({plugs});
    TimeBlocks &blocks = model->timeBlocks();

    machine(*model).setWriteFailure(QStringLiteral("The store is locked."));
    // The save is the first thing that can fail, and a failure must leave no trace: the store, the
    // index, the made hours and the undo stack are each checked after it.
    EXPECT_EQ(blocks.block(plugs.id, model->days().day(1)), std::nullopt);
    EXPECT_EQ(model->problem(), QStringLiteral("Calendar didn't take it: The store is locked."));
    EXPECT_TRUE(storedEvents(*model).isEmpty());
    EXPECT_TRUE(model->index().events(model->days().day(1), model->days().day(2)).isEmpty());
    EXPECT_TRUE(blocks.madeHours().isEmpty());
    EXPECT_FALSE(undo.canUndo());

    machine(*model).setWriteFailure(std::nullopt);
    const std::optional<TimeBlock> made = blocks.block(plugs.id, model->days().day(1));
    ASSERT_TRUE(made);
    EXPECT_EQ(storedEvents(*model).first().notes, QStringLiteral("From Reminders"));

    // The store keeps the event: the block stays whole, with nothing to redo.
    machine(*model).setWriteFailure(QStringLiteral("The store is locked."));
    undo.undo();
    EXPECT_EQ(model->problem(), QStringLiteral("Calendar didn't take the hour back: The store is locked."));
    EXPECT_EQ(storedEvents(*model).size(), 1);
    EXPECT_TRUE(model->index().item(made->item));
    // The row, the made hour and the shown block stay together because the event is still in the
    // store. Dropping one of them would leave an event that the app no longer knows as its own.
    EXPECT_EQ(blocks.madeHours().keys(), QStringList{made->item});
    EXPECT_EQ(blocks.lastBlock(), made);
    EXPECT_FALSE(undo.canRedo());

    // The line's Undo tries again.
    machine(*model).setWriteFailure(std::nullopt);
    // The refused undo has used up its step, so this works from the remembered block and not from
    // the undo stack. Once it goes through, there is nothing left to undo or redo.
    blocks.undoLastBlock();
    EXPECT_TRUE(storedEvents(*model).isEmpty());
    EXPECT_EQ(model->index().item(made->item), std::nullopt);
    EXPECT_EQ(blocks.lastBlock(), std::nullopt);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());

    // Without Calendar access a kept event cannot be told from a gone one: the block stays whole.
    const std::optional<TimeBlock> denied = blocks.block(plugs.id, model->days().day(1));
    ASSERT_TRUE(denied);
    machine(*model).setAuthorizationStatus(EventStore::EntityType::event, EventStore::AuthorizationStatus::denied);
    undo.undo();
    // Only the start of the message is fixed, since the reason after it comes from the failed
    // call. The whole text is printed if the check fails.
    EXPECT_TRUE(model->problem().value_or(QString()).startsWith(QStringLiteral("Calendar didn't take the hour back: "))) << model->problem().value_or(QString()).toStdString();
    EXPECT_TRUE(model->index().item(denied->item));
    EXPECT_EQ(blocks.lastBlock(), denied);
    EXPECT_FALSE(undo.canRedo());
    // Access comes back so that the kept block can be cleared away; otherwise its event and its
    // busy hour would carry over into the next part.
    machine(*model).setAuthorizationStatus(EventStore::EntityType::event, EventStore::AuthorizationStatus::fullAccess);
    blocks.undoLastBlock();
    EXPECT_TRUE(storedEvents(*model).isEmpty());
    EXPECT_FALSE(undo.canRedo());

    // An event already gone from Calendar still leaves the app.
    const std::optional<TimeBlock> again = blocks.block(plugs.id, model->days().day(1));
    ASSERT_TRUE(again);
    // The block's event field is "event:" followed by the store's identifier, and mid(6) cuts off
    // those six characters. Removing the event directly in the store leaves the app unaware of it.
    machine(*model).removeEvent(*model->store().event(again->event.mid(6)));
    undo.undo();
    EXPECT_EQ(model->index().item(again->item), std::nullopt);
    EXPECT_EQ(blocks.lastBlock(), std::nullopt);
    // An event that can't be found counts as taken back, so unlike after a refusal the row goes
    // and a redo is offered.
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Block Time"));
}

TEST_F(TimeBlocksTest, TheLinesUndoAfterARefusedUndoTakesBackItsOwnBlock)
{
    const Item plugs = listed(QStringLiteral("plugs"), QStringLiteral("Buy wall plugs"), QString());
    const Item paint = listed(QStringLiteral("paint"), QStringLiteral("Buy paint"), QString());
    const auto model = start({plugs, paint});
    TimeBlocks &blocks = model->timeBlocks();
    const std::optional<TimeBlock> first = blocks.block(plugs.id, model->days().day(1));
    // The event loop is served after each block, before more is registered. The checks below need
    // the two blocks as two separate undo steps.
    spin();
    const std::optional<TimeBlock> second = blocks.block(paint.id, model->days().day(1));
    spin();
    ASSERT_TRUE(first && second);

    // Command-Z is refused: the second block stays shown, the first one's step is on top.
    machine(*model).setWriteFailure(QStringLiteral("The store is locked."));
    undo.undo();
    // The refused undo used up the second block's step while the block itself stayed. What is
    // shown and what is on top of the stack now belong to different blocks.
    ASSERT_EQ(blocks.lastBlock(), second);
    ASSERT_EQ(undo.undoActionName(), QStringLiteral("Block Time"));

    machine(*model).setWriteFailure(std::nullopt);
    // Undoing the top step here would take back the first block. The call must go by the shown
    // block, leaving the first one's row, its event and its undo step in place.
    blocks.undoLastBlock();
    EXPECT_EQ(model->index().item(second->item), std::nullopt);
    EXPECT_TRUE(model->index().item(first->item));
    EXPECT_EQ(storedEvents(*model).size(), 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Block Time"));
}

TEST_F(TimeBlocksTest, RefusedBlocksSayWhyAndChangeNothing)
{
    Item note = ItemFactory::item(Source::notes, QStringLiteral("shelf"), QStringLiteral("Shelf"));
    const Item plugs = listed(QStringLiteral("plugs"), QStringLiteral("Buy wall plugs"), QStringLiteral("Home"));
    // The busy event runs from midnight for 24 hours, so Friday 14 March has no room at all. The
    // cases that are refused for other reasons use the 15th, which is free.
    const auto model = start({plugs, note, event(QStringLiteral("busy"), berlin(3, 14, 0), 24)});
    TimeBlocks &blocks = model->timeBlocks();
    // The item is wrong in the first three cases and the day in the last two. The full-day message
    // names the weekday, while a day that is already today is worded as "today".
    const struct {
        const char *what;
        QString id;
        Date now;
        Date day;
        QString problem;
    } cases[] = {
        {"a note", note.id, berlin(3, 13, 10), berlin(3, 15), QStringLiteral("Only reminders can be given time on the calendar.")},
        {"an event", QStringLiteral("calendar:busy"), berlin(3, 13, 10), berlin(3, 15),
         QStringLiteral("Only reminders can be given time on the calendar.")},
        {"a reminder gone", QStringLiteral("reminders:gone"), berlin(3, 13, 10), berlin(3, 15),
         QStringLiteral("That reminder isn't in Quillory now, so it can't be given time.")},
        {"late today", plugs.id, berlin(3, 13, 23, 10), berlin(3, 13), QStringLiteral("There's no free hour left today.")},
        {"a full day", plugs.id, berlin(3, 13, 10), berlin(3, 14), QStringLiteral("There's no free hour on Friday.")},
    };
    for (const auto &c : cases) {
        moveTo(*model, c.now);
        // Cleared before each attempt, so a message left by the case before can't pass for this
        // one's.
        model->setProblem(std::nullopt);
        EXPECT_EQ(blocks.block(c.id, c.day), std::nullopt) << c.what;
        EXPECT_EQ(model->problem(), c.problem) << c.what;
    }
    // The reminder is indexed and the 15th is free, so the missing Calendar connection is the one
    // reason left to refuse.
    ModelSeam::setEnabled(*model, model->sources().enabled() - QSet<Source>{Source::calendar});
    EXPECT_EQ(blocks.block(plugs.id, berlin(3, 15)), std::nullopt);
    EXPECT_EQ(model->problem(), QStringLiteral("Connect Calendar first, then drop it again."));
    // Checked once at the end, this covers every refusal above: not one of them wrote an event,
    // registered an undo step or became the last block.
    EXPECT_TRUE(storedEvents(*model).isEmpty());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(blocks.lastBlock(), std::nullopt);
}

TEST_F(TimeBlocksTest, OnlyIndexedRemindersWithCalendarConnectedCanBeDropped)
{
    const Item plugs = listed(QStringLiteral("plugs"), QStringLiteral("Buy wall plugs"), QStringLiteral("Home"));
    const auto model = start({plugs, event(QStringLiteral("dentist"), berlin(3, 13, 15))});
    TimeBlocks &blocks = model->timeBlocks();
    EXPECT_TRUE(blocks.canTakeBlock(plugs));
    EXPECT_FALSE(blocks.canTakeBlock(std::nullopt));
    // This item is in the index but comes from Calendar, so being indexed isn't enough.
    EXPECT_FALSE(blocks.canTakeBlock(*model->items().item(QStringLiteral("calendar:dentist"))));
    // A well-formed reminder that was never seeded is refused: the answer depends on the index and
    // not just on the item handed in.
    EXPECT_FALSE(blocks.canTakeBlock(listed(QStringLiteral("gone"), QStringLiteral("Gone"), QString())));
    ModelSeam::setEnabled(*model, model->sources().enabled() - QSet<Source>{Source::calendar});
    EXPECT_FALSE(blocks.canTakeBlock(plugs));
}

TEST_F(TimeBlocksTest, ADropAnswersAtOnceAndBlocksOnceTheIdArrives)
{
    const Item plugs = listed(QStringLiteral("plugs"), QStringLiteral("Buy wall plugs"), QStringLiteral("Home"));
    const auto model = start({plugs});
    TimeBlocks &blocks = model->timeBlocks();
    QMimeData text;
    text.setText(plugs.id);
    // An id dragged as plain text is turned down, though the text is a valid reminder id. Only
    // data under the app's own item type counts, and an empty list of providers is refused as
    // well.
    EXPECT_FALSE(blocks.takeBlockDrop(MimeDropProvider::providers(text), model->days().day(1)));
    EXPECT_FALSE(blocks.takeBlockDrop({}, model->days().day(1)));

    QMimeData dragged;
    dragged.setData(DropProvider::itemType, plugs.id.toUtf8());
    // True means that the drop was accepted, not that the block exists. The id is delivered later,
    // so the test has to wait for lastBlock before reading it.
    EXPECT_TRUE(blocks.takeBlockDrop(MimeDropProvider::providers(dragged), model->days().day(1)));
    EXPECT_TRUE(until([&] { return blocks.lastBlock().has_value(); }));
    EXPECT_EQ(blocks.lastBlock()->start, berlin(3, 14, 9));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Block Time"));
}

TEST_F(TimeBlocksTest, TheLinesUndoUnderALaterEditLeavesThatEditAlone)
{
    const Item plugs = listed(QStringLiteral("plugs"), QStringLiteral("Buy wall plugs"), QStringLiteral("Home"));
    const auto model = start({plugs});
    const Project project = model->projectBook().createProject(QStringLiteral("Shelf"), {});
    // Removes the step left by creating the project, so the stack will hold just the block and the
    // edit made after it.
    undo.removeAllActions();
    const std::optional<TimeBlock> made = model->timeBlocks().block(plugs.id, model->days().day(1));
    ASSERT_TRUE(made);
    // Serving the event loop here keeps the block and the project edit apart as two undo steps.
    spin();
    model->projectBook().addToProject(QStringList{plugs.id}, project.id, Author::you);
    spin();
    ASSERT_EQ(undo.undoActionName(), QStringLiteral("Add to Project"));

    // The block's step now lies beneath the project edit. It has to be taken out from under that
    // edit, because a plain undo would revert the edit instead.
    model->timeBlocks().undoLastBlock();
    EXPECT_TRUE(storedEvents(*model).isEmpty());
    EXPECT_EQ(model->timeBlocks().lastBlock(), std::nullopt);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add to Project"));
    undo.undo();
    EXPECT_TRUE(model->index().projectIDs(plugs.id).isEmpty());
    // Undoing the edit empties the stack, which shows that the block's step is gone and can't be
    // run a second time.
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(TimeBlocksTest, ADemoBlockStaysInTheDemoIndex)
{
    clock.set(berlin(3, 13, 10, 30));
    // The demo supplies its own items, so nothing is seeded and start() isn't used. That is why
    // the undo manager is attached by hand below.
    auto model = make({QStringLiteral("--demo")});
    spin();
    model->undo = &undo;
    const std::optional<TimeBlock> made = model->timeBlocks().block(QStringLiteral("reminders:demo-plugs"), model->days().day(1));
    ASSERT_TRUE(made);
    // A demo id is made up by the app: eight upper-case hex digits, a colon and a number after the
    // prefix. No stored event stands behind it, so the block's event field is "demo:" plus the
    // item id instead of "event:" plus a store identifier.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^calendar:demo-block-[0-9A-F]{8}:[0-9]+$")).match(made->item).hasMatch())
        << made->item.toStdString();
    EXPECT_EQ(made->event, QStringLiteral("demo:") + made->item);
    const std::optional<Item> row = model->index().item(made->item);
    ASSERT_TRUE(row);
    // The row takes its container and title from the reminder, so a demo block appears under the
    // reminder's list instead of under a calendar of the store.
    EXPECT_EQ(row->container, QStringLiteral("Home"));
    EXPECT_EQ(row->colorHex, QStringLiteral("#FF3B30"));
    EXPECT_EQ(row->title, QStringLiteral("Buy wall plugs"));
    EXPECT_TRUE(storedEvents(*model).isEmpty());

    undo.undo();
    // The undo path has to work without a stored event to remove: taking back a demo block drops
    // its row and its made hour.
    EXPECT_EQ(model->index().item(made->item), std::nullopt);
    EXPECT_TRUE(model->timeBlocks().madeHours().isEmpty());
}

} // namespace QUILLORY_UNITY_ID
