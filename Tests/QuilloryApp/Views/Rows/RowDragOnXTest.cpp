// Rows dragged out of a row list with the pointer in the main window on an X server of the
// test's own, through the window system's own drag and drop: a reminder onto Today's schedule
// becomes a time block, a row onto a project in the sidebar joins the project. The child suite
// runs in a copy of this program on that display.
#include "Model/DayQueries.h"
#include "Model/Navigation.h"
#include "Model/TimeBlocks.h"
#include "QuilloryApp/Program/ScreenTools.h"
#include "QuilloryApp/Support/PageFixture.h"
#include "Support/ChildSuite.h"
#include "Support/Xvfb.h"
#include "Views/Days/DayDrop.h"
#include "Views/Main/MainWindow.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Rows/RowListView.h"
#include "Views/Sidebar/SidebarTree.h"
#include "Views/Sidebar/SidebarView.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace QUILLORY_UNITY_ID {

namespace {

constexpr int childLimit = 120000;
const QString japan = QStringLiteral("project:demo-japan");

class RowDragOnXChild : public PageFixture::Test {
protected:
    void SetUp() override
    {
        PageFixture::Test::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        DayDrop::fade() = 0;
        window = std::make_unique<MainWindow>(*model, [] {});
        window->resize(1300, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        model->navigation().setSelection(Pane{Pane::Kind::today});
        ASSERT_TRUE(Driver(window.get()).waitForPage(QStringLiteral("Today")));
    }

    void TearDown() override
    {
        window.reset();
        PageFixture::Test::TearDown();
    }

    // The middle of the item's row in the list, in the window.
    QPoint rowOf(const RowListView &list, const QString &item) const
    {
        const int at = list.rowModel().find(item);
        EXPECT_GE(at, 0) << item.toStdString();
        return list.viewport()->mapTo(window.get(), list.visualRect(list.rowModel().index(at)).center());
    }

    // A press, a move past the drag distance, on in steps to `to` and a release there. Once the
    // drag has begun it runs a loop of its own until the release, so the moves after the first
    // and the release are sent from inside it, as the pointer would send them.
    void drag(QPoint from, QPoint to, const std::function<void()> &meanwhile = {})
    {
        QWindow *handle = window->windowHandle();
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        const QPoint started = from + QPoint(0, QApplication::startDragDistance() + 2);
        bool released = false;
        QTimer::singleShot(0, window.get(), [&] {
            constexpr int steps = 6;
            for (int step = 1; step <= steps; ++step) {
                QTest::mouseMove(handle, started + (to - started) * step / steps);
                QTest::qWait(20);
                if (step == 1 && meanwhile)
                    meanwhile();
            }
            QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
            released = true;
        });
        QTest::mouseMove(handle, started);
        ASSERT_TRUE(TestLoop::until([&] { return released; }));
        spin();
    }

    bool inJapan(const QString &item) const
    {
        const QList<Member> members = model->index().members(japan);
        return std::any_of(members.cbegin(), members.cend(), [&](const Member &member) { return member.item == item; });
    }

    std::unique_ptr<MainWindow> window;
};

TEST_F(RowDragOnXChild, AReminderDraggedOntoTodaysScheduleGetsATimeBlock)
{
    const auto *due = window->findChild<RowListView *>(QStringLiteral("dueRows"));
    const QWidget *schedule = window->findChild<QWidget *>(QStringLiteral("schedule"));
    ASSERT_NE(due, nullptr);
    ASSERT_NE(schedule, nullptr);
    ASSERT_FALSE(model->timeBlocks().lastBlock());

    drag(rowOf(*due, QStringLiteral("reminders:demo-plugs")), schedule->mapTo(window.get(), schedule->rect().center()));

    const std::optional<TimeBlock> block = model->timeBlocks().lastBlock();
    ASSERT_TRUE(block) << "no time block";
    EXPECT_EQ(block->title, QStringLiteral("Buy wall plugs"));
    const std::optional<Item> event = model->index().item(block->item);
    EXPECT_TRUE(event && event->source == Source::calendar) << "the block is on the calendar";
    EXPECT_TRUE(block->start >= model->days().day(0) && block->start < model->days().day(1)) << "on Today";
}

TEST_F(RowDragOnXChild, TodayRefreshingWhileAReminderIsDraggedLetsItLand)
{
    const auto *due = window->findChild<RowListView *>(QStringLiteral("dueRows"));
    const QWidget *schedule = window->findChild<QWidget *>(QStringLiteral("schedule"));
    ASSERT_NE(due, nullptr);
    ASSERT_NE(schedule, nullptr);
    const QPoint onto = schedule->mapTo(window.get(), schedule->rect().center());
    // A minute passes on the clock while the pointer holds the drag: Today is worked out again.
    drag(rowOf(*due, QStringLiteral("reminders:demo-plugs")), onto, [this] { pass(61); });
    const std::optional<TimeBlock> block = model->timeBlocks().lastBlock();
    ASSERT_TRUE(block) << "no time block";
    EXPECT_EQ(block->title, QStringLiteral("Buy wall plugs"));
    EXPECT_TRUE(until([&] {
        const auto *rows = window->findChild<RowListView *>(QStringLiteral("scheduleRows"));
        return rows && rows->rowModel().find(block->item) >= 0;
    })) << "once the drag is over, Today shows the block";
}

TEST_F(RowDragOnXChild, ARowDroppedOnAProjectInTheSidebarJoinsIt)
{
    const auto *due = window->findChild<RowListView *>(QStringLiteral("dueRows"));
    const auto *sidebar = window->findChild<SidebarView *>();
    ASSERT_NE(due, nullptr);
    ASSERT_NE(sidebar, nullptr);
    const QString books = QStringLiteral("reminders:demo-books");
    ASSERT_FALSE(inJapan(books));
    const QModelIndex project = sidebar->tree().indexOf(Pane::project(japan));
    ASSERT_TRUE(project.isValid());

    drag(rowOf(*due, books), sidebar->viewport()->mapTo(window.get(), sidebar->visualRect(project).center()));

    EXPECT_TRUE(inJapan(books));
}

TEST(RowDragOnX, RowsDragOntoTheDaysScheduleAndTheSidebarsProjects)
{
    Xvfb x;
    ASSERT_TRUE(x.problem.isEmpty()) << x.problem.toStdString();
    const QString root = TestMain::scratch() + QStringLiteral("/row-drag-on-x");
    QDir(root).removeRecursively();

    ChildSuite::run(QStringLiteral("RowDragOnXChild.*"), ScreenTools::onScreen(root, x.display), childLimit);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
