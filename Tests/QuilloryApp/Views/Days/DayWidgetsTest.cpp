// The day pages' widgets offscreen on the demo run: reminders dragged onto a day the way the
// checks drag them, the confirmation line on the virtual clock, the schedule beside or above the
// due list, and the rows the pages and the app and search pages share.
#include "Model/DayQueries.h"
#include "Model/ItemQueries.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/PageFixture.h"
#include "QuilloryApp/Views/Days/DayParts.h"

#include "Model/DemoState.h"
#include "Model/Dragging.h"
#include "Model/DropProvider.h"
#include "Model/Navigation.h"
#include "Model/ProjectBook.h"
#include "Model/SourceStatus.h"
#include "Model/TimeBlocks.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "UndoManager.h"
#include "Views/Days/BlockedLine.h"
#include "Views/Days/ComingUpView.h"
#include "Views/Days/ConnectPrompt.h"
#include "Views/Days/DayDrop.h"
#include "Views/Days/DayView.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Panel.h"
#include "Views/Rows/EventRowPainter.h"
#include "Views/Rows/ItemList.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Rows/RowParts.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

using PageFixture::berlin;

// The demo run on Thursday 13 March 2025, 10:30 in Berlin, en_US, with the window's undo manager.
class DayWidgetsTest : public PageFixture::Test {
protected:
    DayWidgetsTest() : Test(PageFixture::berlinDay) {}

    // The base set-up runs first, since the model must exist before it is given the undo manager.
    // DayDrop::fade() hands out a reference to a shared value, so the 0 outlasts the test until
    // TearDown puts 0.12 back. With no fade, a lit outline has its full colour as soon as it is
    // painted.
    void SetUp() override
    {
        PageFixture::Test::SetUp();
        DayDrop::fade() = 0;
        model->undo = &undo;
    }

    void TearDown() override
    {
        // The model holds a pointer to the undo member of this fixture, so it goes first, while
        // that member still lives. The base class's own tear-down would come after the same point
        // but is kept for last.
        model.reset();
        DayDrop::fade() = 0.12;
        PageFixture::Test::TearDown();
    }

    // The drop target a page installed on one of its widgets.
    static DayDrop *target(QWidget &page, const QString &name)
    {
        QWidget *widget = page.findChild<QWidget *>(name);
        // The target is looked for among the widget's direct children only, so one that belongs to
        // a widget further inside is not taken for it. The answer is null both when no widget has
        // the name and when the widget has no target; callers assert on it before use.
        return widget ? widget->findChild<DayDrop *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    }

    // Enters the target with the payload at the point, by default its middle; answers whether
    // the target took the drag.
    static bool enter(QWidget &widget, QMimeData &data, std::optional<QPoint> at = std::nullopt)
    {
        // Qt creates drag events as ignored, so isAccepted() is true only if a handler took the
        // drag. Sending through QApplication also makes the accepting widget the current drag
        // target, which later moves, leaves and drops depend on.
        QDragEnterEvent event(at.value_or(widget.rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
        return event.isAccepted();
    }

    // Needs an accepted enter() before it: QApplication passes moves on to the current drag
    // target, and without one the event stays ignored and the answer is false.
    static bool move(QWidget &widget, QMimeData &data, const QPoint &at)
    {
        QDragMoveEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
        return event.isAccepted();
    }

    // A drop ends the drag, so another move() or drop() after it needs a new enter(). The answer
    // says whether the drop was taken, not whether a block was made; that follows later from the
    // event loop.
    static bool drop(QWidget &widget, QMimeData &data, std::optional<QPoint> at = std::nullopt)
    {
        QDropEvent event(QPointF(at.value_or(widget.rect().center())), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
        return event.isAccepted();
    }

    // The middle of the list's row that stands for the key; outside the list when none does.
    static QPoint middle(const RowListView &list, const QString &key)
    {
        // A key without a row gives (-1, -1), which callers can test for. The point is in viewport
        // coordinates, as visualRect() gives it, so events at this point go to the list's viewport
        // and not to the list.
        const int row = list.rowModel().find(key);
        return row < 0 ? QPoint(-1, -1) : list.visualRect(list.rowModel().index(row)).center();
    }

    // A list of the rows, whose drag payload the checks send.
    std::unique_ptr<ItemList> rows(const QList<ListRow> &shown)
    {
        auto list = std::make_unique<ItemList>(ModelParts::rows(*model));
        list->setRows(shown);
        return list;
    }

    // Belongs to the fixture rather than the model, so tests can read its action names and undo
    // directly. It has to outlive the model, which TearDown sees to.
    UndoManager undo;
};

} // namespace

// Offset 1 from Thursday 13 March is Friday the 14th. The test walks through a refused event, a
// drag that enters and leaves, and a real drop, then waits for a block from 9:00 that day and its
// undo step.
TEST_F(DayWidgetsTest, AReminderDraggedOntoTomorrowBecomesABlock)
{
    DayView tomorrow(ModelParts::rows(*model), dayParts(*model), 1);
    tomorrow.resize(1100, 800);
    QWidget *schedule = tomorrow.findChild<QWidget *>(QStringLiteral("schedule"));
    ASSERT_TRUE(schedule);
    DayDrop *drop = target(tomorrow, QStringLiteral("schedule"));
    ASSERT_TRUE(drop);

    const Item plugs = *model->items().item(QStringLiteral("reminders:demo-plugs"));
    const Item hardware = *model->items().item(QStringLiteral("calendar:demo-hardware"));
    // The reminder is row 0 and the event row 1, the indexes handed to dragData() below.
    const auto list = rows({ListRow{ReminderRow{plugs, true, true}}, ListRow{EventRow::of(hardware, EventRow::peopleOf(model->items(), {hardware}), false, false, false)}});

    // An event never lights the day.
    std::unique_ptr<QMimeData> eventData(list->dragData(1));
    EXPECT_FALSE(enter(*schedule, *eventData));
    EXPECT_FALSE(drop->lit());

    // Making this payload also records the reminder as the item being dragged, in place of the
    // event from the payload before. The target judges that recorded item when the drag enters, so
    // the two payloads can't both be made up front.
    std::unique_ptr<QMimeData> data(list->dragData(0));
    ASSERT_TRUE(data && data->hasFormat(DropProvider::itemType));
    EXPECT_TRUE(enter(*schedule, *data));
    EXPECT_TRUE(drop->lit());
    QDragLeaveEvent leave;
    QApplication::sendEvent(schedule, &leave);
    EXPECT_FALSE(drop->lit());

    // The leave ended the first drag, so the drop needs an enter of its own.
    ASSERT_TRUE(enter(*schedule, *data));
    // The local variable drop hides the fixture's method of that name, hence this->.
    EXPECT_TRUE(this->drop(*schedule, *data));
    EXPECT_FALSE(drop->lit());
    // The drop answers before the block is made.
    EXPECT_EQ(model->timeBlocks().lastBlock(), std::nullopt);
    // The block is made once the event loop runs, so the check waits for it instead of reading it
    // right after the drop.
    ASSERT_TRUE(until([&] { return model->timeBlocks().lastBlock().has_value(); }));
    EXPECT_EQ(model->timeBlocks().lastBlock()->start, berlin(3, 14, 9));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Block Time"));
}

// One drop target serves the whole list and works out the day from the point. The test moves a
// single drag across headings, rows, a run of empty days and a gap, then drops on an empty day.
TEST_F(DayWidgetsTest, ComingUpTakesAReminderOnADayOrASingleEmptyDay)
{
    ComingUpView page(ModelParts::rows(*model), comingUpParts(*model));
    page.resize(900, 2000);
    // The points come from the rows' laid-out rectangles, so the page has to be on screen before
    // they are asked for.
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    LongList &list = page.list();
    QWidget &surface = *list.viewport();
    DayDrop &drop = page.drops();
    const auto at = [&list](const QString &key) { return middle(list, key); };
    const Item plugs = *model->items().item(QStringLiteral("reminders:demo-plugs"));
    const auto source = rows({ListRow{ReminderRow{plugs, true, true}}});
    std::unique_ptr<QMimeData> data(source->dragData(0));

    // A day's heading and its rows are one target; so is a single empty day.
    const struct {
        QString key;
        // Days count from today, Thursday 13 March: 2 is Saturday the 15th, 7 is Thursday the 20th
        // and 10 is Sunday the 23rd. A spot without a day must refuse the drag, since a line for
        // several days names no single one.
        std::optional<int> day;
    } spots[] = {
        {QStringLiteral("heading:Saturday Mar 15"), 2},
        {QStringLiteral("reminders:demo-invoice"), 2},
        {QStringLiteral("calendar:demo-review"), 3},
        {QStringLiteral("heading:Thursday Nothing planned"), 7},
        {QStringLiteral("heading:Sunday Nothing planned"), 10},
        {QStringLiteral("heading:Tuesday to Friday Nothing planned"), std::nullopt},
    };
    // The moves in the loop go to the widget that accepted this enter, so the first spot has to be
    // one that takes the reminder.
    ASSERT_TRUE(enter(surface, *data, at(spots[0].key)));
    for (const auto &spot : spots) {
        SCOPED_TRACE(spot.key.toStdString());
        // Without this check a key that matches no row would give (-1, -1), and the last spot,
        // where a refusal is expected, would pass for the wrong reason.
        ASSERT_NE(at(spot.key), QPoint(-1, -1));
        // Acceptance and light must agree at each spot. The drag goes on from one spot to the next
        // without leaving, so this also shows that the target changes its day on a move alone.
        EXPECT_EQ(move(surface, *data, at(spot.key)), spot.day.has_value());
        EXPECT_EQ(drop.lit(), spot.day.has_value());
        if (spot.day) {
            EXPECT_EQ(drop.day(), model->days().day(*spot.day));
        }
    }
    // An empty day's line is named as it reads.
    const QModelIndex thursday = list.rowModel().index(list.rowModel().find(QStringLiteral("heading:Thursday Nothing planned")));
    EXPECT_EQ(list.rowName(thursday.row()), QStringLiteral("Thursday, Nothing planned"));

    // The middle of the space between two days is neither's.
    const QRect sunday = list.visualRect(list.rowModel().index(list.rowModel().find(QStringLiteral("heading:Sunday Mar 16"))));
    // Nine pixels above the heading's top edge, which lies in the gap after Saturday's rows.
    const QPoint between(sunday.center().x(), sunday.top() - 9);
    EXPECT_FALSE(move(surface, *data, between));
    // A drop in the gap is refused quietly: nothing is made and the model reports no problem to
    // the user.
    EXPECT_FALSE(this->drop(surface, *data, between));
    EXPECT_EQ(model->problem(), std::nullopt);

    // The drop in the gap ended the drag, so a new one has to enter before the next drop.
    ASSERT_TRUE(enter(surface, *data, at(QStringLiteral("heading:Sunday Nothing planned"))));
    EXPECT_TRUE(this->drop(surface, *data, at(QStringLiteral("heading:Sunday Nothing planned"))));
    EXPECT_FALSE(drop.lit());
    ASSERT_TRUE(until([&] { return model->timeBlocks().lastBlock().has_value(); }));
    // Offset 10 from 13 March is the 23rd, and an empty day's block starts at 9:00.
    EXPECT_EQ(model->timeBlocks().lastBlock()->start, berlin(3, 23, 9));
}

// Three refusals at different stages: no calendar to write to, a dragged item the index doesn't
// know, and a payload that turns out not to be a reminder. The first two stop the drag at the
// enter, the third comes after the drop.
TEST_F(DayWidgetsTest, DragsTheDayRefuses)
{
    ComingUpView page(ModelParts::rows(*model), comingUpParts(*model));
    page.resize(900, 2000);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // This is the viewport of the whole list, in spite of its name; the day is chosen by the point
    // day2.
    QWidget &saturday = *page.list().viewport();
    const QPoint day2 = middle(page.list(), QStringLiteral("calendar:demo-studio"));
    const Item plugs = *model->items().item(QStringLiteral("reminders:demo-plugs"));
    const auto list = rows({ListRow{ReminderRow{plugs, true, true}}});
    std::unique_ptr<QMimeData> data(list->dragData(0));

    // Calendar off: nothing lights.
    ModelSeam::setEnabled(*model, model->sources().enabled() - QSet<Source>{Source::calendar});
    EXPECT_FALSE(enter(saturday, *data, day2));
    // The calendar comes back on and the loop runs before the next case, so that its refusal can't
    // be put down to the source being off.
    ModelSeam::setEnabled(*model, model->sources().enabled() + QSet<Source>{Source::calendar});
    spin();

    // A reminder gone from the index.
    Item gone = plugs;
    gone.id = QStringLiteral("reminders:demo-gone");
    // Only the recorded dragged item changes; the payload still carries the id of the plugs
    // reminder. The refusal therefore comes from looking up the recorded item, not from the
    // payload.
    Dragging::item() = gone;
    EXPECT_FALSE(enter(saturday, *data, day2));
    EXPECT_FALSE(page.drops().lit());

    // A note's id under a reminder's drag is refused when it arrives.
    data.reset(list->dragData(0));
    QMimeData note;
    note.setData(DropProvider::itemType, QByteArrayLiteral("notes:demo-shelf"));
    // The enter is accepted because dragData() has just recorded the reminder as the dragged item
    // again. The id inside the payload is read only after the drop.
    ASSERT_TRUE(enter(saturday, note, day2));
    EXPECT_TRUE(this->drop(saturday, note, day2));
    // The drop itself was accepted, so the refusal reaches the user as a problem on the model a
    // little later. Neither a block nor an undo step may be left behind.
    ASSERT_TRUE(until([&] { return model->problem().has_value(); }));
    EXPECT_EQ(model->problem(), QStringLiteral("Only reminders can be given time on the calendar."));
    EXPECT_EQ(model->timeBlocks().lastBlock(), std::nullopt);
    EXPECT_FALSE(undo.canUndo());
}

// The clock is virtual: pass() moves it on by seconds, so twelve seconds need no real waiting. The
// blocks are made directly on the model here, without a drag.
TEST_F(DayWidgetsTest, TheConfirmationLineNamesTheHourAndGoesAfterTwelveSeconds)
{
    // At the foot of a page area that shows: hidden without a block.
    QWidget area;
    auto *column = new QVBoxLayout(&area);
    auto *shown = new BlockedLine(model->timeBlocks(), model->time(), &area);
    column->addWidget(shown);
    area.show();
    BlockedLine &line = *shown;
    // isHidden() tells whether the line itself was hidden, whatever its parent does. Showing the
    // area would have shown the line too, had it not hidden itself.
    EXPECT_TRUE(line.isHidden());
    TimeBlocks &blocks = model->timeBlocks();
    ASSERT_TRUE(blocks.block(QStringLiteral("reminders:demo-plugs"), model->days().day(1)));
    EXPECT_FALSE(line.isHidden());
    // A block on another day names the weekday at the end; the one for today further down leaves
    // it out.
    EXPECT_EQ(line.sentence()->text(), QStringLiteral("“Buy wall plugs” is on the calendar, 9:00 AM to 10:00 AM, Friday."));

    pass(8);
    ASSERT_TRUE(blocks.block(QStringLiteral("reminders:demo-dentist"), model->days().day(0)));
    // It is 10:30 today, so the block takes the next full hour, 11:00, and not the 9:00 of a later
    // day.
    EXPECT_EQ(line.sentence()->text(), QStringLiteral("“Call the dentist back” is on the calendar, 11:00 AM to 12:00 PM."));
    // This is 19 seconds after the first block but 11 after the second, so the line would be gone
    // by now if the first block's time still counted. Another 1.5 makes 12.5 and ends it.
    pass(11);
    EXPECT_TRUE(blocks.lastBlock().has_value()) << "a new block starts the 12 s again";
    pass(1.5);
    EXPECT_EQ(blocks.lastBlock(), std::nullopt);
    EXPECT_TRUE(line.isHidden());
}

// The line's button must take back its own block even when a later edit is on top of the undo
// stack, and must leave that edit alone.
TEST_F(DayWidgetsTest, TheLinesUndoUnderALaterProjectEdit)
{
    BlockedLine line(model->timeBlocks(), model->time());
    const Project project = model->projectBook().createProject(QStringLiteral("Weekend"), {});
    spin();
    // Clears what creating the project may have registered, so that canUndo() at the end speaks
    // only of the block and the edit after it.
    undo.removeAllActions();
    const std::optional<TimeBlock> made = model->timeBlocks().block(QStringLiteral("reminders:demo-plugs"), model->days().day(1));
    ASSERT_TRUE(made);
    spin();
    model->projectBook().addToProject(QStringList{QStringLiteral("notes:demo-curry")}, project.id, QStringLiteral("You"));
    spin();
    // With the project edit on top, a plain undo() would take back the edit and leave the block.
    // The button therefore can't just undo the latest step.
    ASSERT_EQ(undo.undoActionName(), QStringLiteral("Add to Project"));

    QTest::mouseClick(line.undoButton(), Qt::LeftButton);
    EXPECT_EQ(model->index().item(made->item), std::nullopt);
    EXPECT_TRUE(line.isHidden());
    // One undo takes the edit back; nothing is left for the hour.
    undo.undo();
    EXPECT_TRUE(model->projectBook().projectItems(project.id).isEmpty());
    // The block's own step lay beneath the edit. If the button had left it on the stack, canUndo()
    // would still be true here.
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(model->index().item(made->item), std::nullopt);
}

// Widths of 1100 and 1000 put the two side by side and 760 stacks them, and the change works in
// both directions. The waits of 0 ms let the pending layout events run after each resize.
TEST_F(DayWidgetsTest, TheScheduleStacksWhenThePageIsNarrow)
{
    DayView today(ModelParts::rows(*model), dayParts(*model), 0);
    today.resize(1100, 900);
    today.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&today));
    EXPECT_TRUE(today.sideBySide());
    today.resize(760, 900);
    QTest::qWait(0);
    EXPECT_FALSE(today.sideBySide());
    today.resize(1000, 900);
    QTest::qWait(0);
    EXPECT_TRUE(today.sideBySide());
}

TEST_F(DayWidgetsTest, TheSchedulesPanelLinesUpWithTheNextUpCardAndTheDueListsAndItsDropOutlineStandsOutside)
{
    DayView today(ModelParts::rows(*model), dayParts(*model), 0);
    today.resize(1100, 900);
    today.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&today));
    QTest::qWait(0);
    // Puts each widget's rectangle into the page's coordinates, so that widgets with different
    // parents can be compared.
    const auto frame = [&today](const QWidget *widget) { return QRect(widget->mapTo(&today, QPoint()), widget->size()); };
    const QWidget *card = today.findChild<QWidget *>(QStringLiteral("nextUpCard"));
    QWidget *schedule = today.findChild<QWidget *>(QStringLiteral("schedule"));
    const QWidget *due = today.findChild<QWidget *>(QStringLiteral("due"));
    ASSERT_TRUE(card && schedule && due);
    const auto *schedulePanel = schedule->findChild<Panel *>();
    const auto *duePanel = due->findChild<Panel *>();
    ASSERT_TRUE(schedulePanel && duePanel);
    ASSERT_TRUE(today.sideBySide());
    // The card's panel, the schedule's and its heading start at one edge; the due list's stands
    // level with the schedule's, 20 to its right.
    const QRect cardFrame = frame(card->parentWidget());
    EXPECT_EQ(frame(schedulePanel).left(), cardFrame.left());
    EXPECT_EQ(frame(schedule).left(), cardFrame.left());
    EXPECT_EQ(frame(schedulePanel).top(), frame(duePanel).top());
    EXPECT_EQ(frame(schedule).top(), frame(due).top());
    // QRect::right() is the last pixel inside, left + width - 1, so one more is taken off. A panel
    // from 0 with width 500 has its right at 499; a neighbour at 520 gives 520 - 499 - 1 = 20.
    EXPECT_EQ(frame(duePanel).left() - frame(schedulePanel).right() - 1, 20);

    // A reminder over the schedule lights an accent outline 6 outside its edges.
    const Item plugs = *model->items().item(QStringLiteral("reminders:demo-plugs"));
    const auto list = rows({ListRow{ReminderRow{plugs, true, true}}});
    std::unique_ptr<QMimeData> data(list->dragData(0));
    ASSERT_TRUE(enter(*schedule, *data));
    ASSERT_TRUE(target(today, QStringLiteral("schedule"))->lit());
    QTest::qWait(0);
    const QImage shot = today.grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QRect panel = frame(schedulePanel);
    // The grab is in device pixels, so page coordinates are multiplied by the ratio: with a panel
    // at 100 and a ratio of 2, the point 5 outside is pixel 190. Half way down the side it keeps
    // clear of the outline's corners.
    const QColor edge = shot.pixelColor(QPointF((panel.left() - 5) * ratio, panel.center().y() * ratio).toPoint());
    const QColor accent = Color::accent(today.palette());
    // The differences of the three channels are added up and must stay under 60, which leaves room
    // for blending at the edge: 15 off in each makes 45 and passes.
    EXPECT_LT(std::abs(edge.red() - accent.red()) + std::abs(edge.green() - accent.green()) + std::abs(edge.blue() - accent.blue()), 60)
        << edge.name().toStdString() << " where the outline runs";
    QDragLeaveEvent leave;
    QApplication::sendEvent(schedule, &leave);
}

// A new reading of the day must update the schedule in place. If the list were built again, a
// keyboard user would lose both the focus and the current row.
TEST_F(DayWidgetsTest, TheKeyboardKeepsItsRowInTheScheduleAsTheClockMovesOn)
{
    DayView today(ModelParts::rows(*model), dayParts(*model), 0);
    today.resize(1100, 900);
    today.show();
    // A widget has keyboard focus only in the active window, so being exposed is not enough here.
    today.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&today));
    // A QPointer turns null when its widget is deleted, which is how the check further down
    // notices a schedule that was replaced.
    const QPointer<RowListView> schedule = today.findChild<RowListView *>(QStringLiteral("scheduleRows"));
    ASSERT_TRUE(schedule);
    schedule->setFocus(Qt::TabFocusReason);
    QTest::keyClick(schedule, Qt::Key_Down);
    QTest::keyClick(schedule, Qt::Key_Down);
    ASSERT_GE(schedule->current().row, 0);
    // The row is remembered by its key and not its index, because the now line may move past it
    // and shift the indexes.
    const QString row = schedule->rowModel().row(schedule->current().row).key();
    const auto *line = today.findChild<QLabel *>(QStringLiteral("nextUpLine"));
    ASSERT_TRUE(line);
    const QString before = line->text();

    // Twenty minutes on, the page reads the day again: the countdown and the now line move.
    clock.set(berlin(3, 13, 10, 50));
    ModelSeam::setNow(*model, clock.now());
    ASSERT_TRUE(until([&] {
        // The label is looked up on each try, so the wait also works if the page replaces it.
        const auto *now = today.findChild<QLabel *>(QStringLiteral("nextUpLine"));
        return now && now->text() != before;
    }));
    ASSERT_TRUE(schedule) << "the schedule was made anew";
    EXPECT_TRUE(schedule->hasFocus());
    ASSERT_GE(schedule->current().row, 0);
    EXPECT_EQ(schedule->rowModel().row(schedule->current().row).key(), row);
}

TEST_F(DayWidgetsTest, TodaysActivityLinesLeadWithTheTimeAndMarkNothingUnread)
{
    DayView today(ModelParts::rows(*model), dayParts(*model), 0);
    today.resize(1100, 900);
    today.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&today));
    const RowListView &list = today.list();
    QList<int> lines;
    for (int row = 0; row < list.rowModel().rowCount(); ++row) {
        // as() gives null for rows of another type, and activity is only one of the looks an
        // ItemRow can have, so both are tested.
        if (const ItemRow *line = list.rowModel().row(row).as<ItemRow>(); line && line->look == ItemRow::Look::activity)
            lines.append(row);
    }
    // The first and last lines are left out of the height check. Four lines leave at least two
    // between them, so the second is compared with something besides itself.
    ASSERT_GE(lines.size(), 4);
    // Rows inside the panel, away from its padded first and last.
    const auto height = [&](int row) { return list.visualRect(list.rowModel().index(row)).height(); };
    bool sawUnread = false;
    for (const int row : lines) {
        const ItemRow &line = *list.rowModel().row(row).as<ItemRow>();
        sawUnread = sawUnread || line.item.unread;
        const QString name = list.rowName(row);
        // The name starts with the row's trailing text, which is the time, then the app, as "time,
        // app, ".
        EXPECT_TRUE(name.startsWith(*line.trail + QStringLiteral(", ") + appName(line.item.source) + QStringLiteral(", ")))
            << name.toStdString();
        EXPECT_FALSE(name.contains(QStringLiteral("unread"))) << name.toStdString();
        if (row != lines.first() && row != lines.last()) {
            EXPECT_EQ(height(row), height(lines.at(1))) << "one line each, read or not";
        }
    }
    // Without an unread message among the lines, the check that no name says "unread" would prove
    // nothing.
    EXPECT_TRUE(sawUnread) << "the demo's activity holds an unread message";
}

// The prompt is made for Reminders, yet the pane it selects carries no source: the button leads to
// the one connections page.
TEST_F(DayWidgetsTest, ConnectOpensTheConnectionsPageWhateverTheSource)
{
    ConnectPrompt prompt(model->navigation(), Source::reminders, QStringLiteral("Connect Reminders to see what is due."));
    QTest::mouseClick(prompt.findChild<QPushButton *>(QStringLiteral("connectButton")), Qt::LeftButton);
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::connections});
}

TEST_F(DayWidgetsTest, RowClicksOpenTheirAppsAndTheMapButtonShowsThePlace)
{
    const Item dentist = *model->items().item(QStringLiteral("calendar:demo-dentist"));
    const Item plugs = *model->items().item(QStringLiteral("reminders:demo-plugs"));
    const auto list = rows({ListRow{EventRow::of(dentist, EventRow::peopleOf(model->items(), {dentist}), false, true, false)}, ListRow{ReminderRow{plugs, true, true}}});
    list->resize(600, 200);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    const QRect eventRect = list->visualRect(list->model()->index(0, 0));
    // The point 40 right and 10 down from the row's corner is on the row but off the map button.
    // The button's place comes from the painter's own mapRect(), so these checks follow it if it
    // moves.
    EXPECT_EQ(list->help(0, eventRect.topLeft() + QPoint(40, 10)), QStringLiteral("Open Calendar"));
    EXPECT_EQ(list->help(0, EventRowPainter::mapRect(QRectF(eventRect)).center().toPoint()),
              QStringLiteral("Show ") + dentist.snippet + QStringLiteral(" in Maps"));
    EXPECT_EQ(list->help(1, list->visualRect(list->model()->index(1, 0)).center()), QStringLiteral("Open Reminders"));

    // A click on the map button shows the place; anywhere else on the row opens the app.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, EventRowPainter::mapRect(QRectF(eventRect)).center().toPoint());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, eventRect.topLeft() + QPoint(40, 10));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    // The demo run records what would be opened, in the order of the clicks. Comparing the whole
    // list also shows that the map click didn't open Calendar as well.
    EXPECT_EQ(model->demoState().demoOpened, (QStringList{QStringLiteral("maps:calendar:demo-dentist"), QStringLiteral("app:com.apple.iCal"),
                                                          QStringLiteral("app:com.apple.reminders")}));
}

using DayPagesShown = PageFixture::Test;

// Uses the plain page fixture, without the undo manager and the changed fade. Each page gets the
// same size and a turn of the event loop before its accessible tree is compared with the stored
// reference, so a change to names or order shows up there.
TEST_F(DayPagesShown, TheDemoDaysAsAScreenReaderWalksThem)
{
    DayView today(ModelParts::rows(*model), dayParts(*model), 0);
    DayView tomorrow(ModelParts::rows(*model), dayParts(*model), 1);
    ComingUpView comingUp(ModelParts::rows(*model), comingUpParts(*model));
    const QList<QPair<QWidget *, QString>> pages = {{&today, QStringLiteral("today.a11y.json")},
                                                    {&tomorrow, QStringLiteral("tomorrow.a11y.json")},
                                                    {&comingUp, QStringLiteral("coming-up.a11y.json")}};
    for (const auto &[page, reference] : pages) {
        page->resize(1100, 900);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
        spin();
        expectMatchesReference(AccessibleTree::dump(*page), reference);
    }
}

} // namespace QUILLORY_UNITY_ID
