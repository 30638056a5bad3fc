/*
 * Tests the frame the checks run in: the table of styles that words each check's lines and sets
 * its exit status, the run that starts, holds, counts and ends, and the way the process is left.
 * The run tests put their own functions in place of the global line sink and leave handler, and
 * move a virtual clock by hand, so a check's coroutine goes on only when the test spins the loop
 * or passes time. The last two tests are a pair: the first starts this same executable again as a
 * child, because a real process end can only be watched from outside.
 */
#include "Checks/CheckRun.h"
#include "Checks/CheckStyle.h"
#include "Checks/WindowFinder.h"
#include "Clock.h"
#include "MainTask.h"
#include "Model/CheckEnd.h"
#include "Model/CheckOutput.h"
#include "TaskQueue.h"
#include "TestLoop.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace QUILLORY_UNITY_ID {

namespace {

// Takes only names that are in the table, since the row found is dereferenced for the returned
// reference.
const CheckStyle &style(const char *name)
{
    const CheckStyle *found = CheckStyle::named(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

TEST(CheckStyleTest, LinesAndSummariesFollowEachChecksRow)
{
    struct Line {
        const char *check;
        bool ok;
        const char *name;
        const char *detail;
        const char *line;
    };
    // The rows differ in small ways that the table must keep: planCheck puts two spaces after the
    // verdict, keysCheck drops the colon when there is no detail, and dragCheck keeps it.
    const Line lines[] = {
        {"planCheck", true, "x", "y", "PASS  x: y"},
        {"intentCheck", false, "Find items", "", "FAIL  Find items: "},
        {"keysCheck", true, "x", "", "PASS x"},
        {"keysCheck", false, "x", "y", "FAIL x: y"},
        {"dragCheck", true, "x", "", "PASS x: "},
    };
    for (const Line &line : lines)
        EXPECT_EQ(style(line.check).line(line.ok, QLatin1String(line.name), QLatin1String(line.detail)), QLatin1String(line.line)) << line.check;

    struct Summary {
        const char *check;
        qint64 failures;
        std::optional<QString> summary;
        int status;
    };
    // An empty summary means the check prints none. The status is a separate choice: two failures
    // leave askCheck at 0, while one failure gives offerCheck 1, though neither prints a summary.
    const Summary summaries[] = {
        {"planCheck", 0, QStringLiteral("ALL PASS"), 0},
        {"dragCheck", 3, QStringLiteral("3 FAILED"), 1},
        {"keysCheck", 2, QStringLiteral("2 FAIL"), 1},
        {"sideCheck", 4, QStringLiteral("SOME FAILED"), 1},
        {"stackCheck", 0, QStringLiteral("PASS stack check: all"), 0},
        {"stackCheck", 2, QStringLiteral("FAIL stack check: 2 failed"), 1},
        {"journalCheck", 1, QStringLiteral("journal-check: 1 failed"), 1},
        {"journalCheck", 0, QStringLiteral("journal-check: all passed"), 0},
        {"askCheck", 2, std::nullopt, 0},
        {"freeformProbe", 0, QStringLiteral("ALL READ"), 0},
        {"offerCheck", 0, std::nullopt, 0},
        {"offerCheck", 1, std::nullopt, 1},
    };
    for (const Summary &summary : summaries) {
        EXPECT_EQ(style(summary.check).summary(summary.failures), summary.summary) << summary.check << " " << summary.failures;
        EXPECT_EQ(style(summary.check).status(summary.failures), summary.status) << summary.check;
    }
}

TEST(CheckStyleTest, EveryCheckHasOneRowInStartOrder)
{
    const QList<CheckStyle> &rows = CheckStyle::all();
    QStringList names;
    int order = 0;
    for (const CheckStyle &row : rows) {
        EXPECT_FALSE(names.contains(row.name)) << row.name.toStdString();
        names.append(row.name);
        // A first-run row takes no part in the numbering, and no launch option is tried for it.
        if (row.mode == CheckStyle::Mode::firstRun)
            continue;
        // The counter rises before it is compared, so the orders must run 1, 2, 3 in the order of
        // the table, without a gap or a repeat.
        EXPECT_EQ(row.order, ++order) << row.name.toStdString();
        EXPECT_TRUE(row.given(LaunchOptions::parse({QStringLiteral("quillory"), row.option, QStringLiteral("x")}))) << row.option.toStdString();
    }
    // The 21 numbered rows and one first-run row make 22 names. A new numbered check raises both
    // figures.
    EXPECT_EQ(order, 21);
    EXPECT_EQ(names.size(), 22);
}

// A check run against a virtual clock, its lines and its end captured.
class CheckRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each line reaches the sink with its line end, which is cut off here so that the tests
        // compare bare text.
        CheckOutput::setSink([this](const QByteArray &line) { lines.append(QString::fromUtf8(line.chopped(1))); });
        CheckEnd::setLeave([this](int status) { ended = status; });
        WindowFinder::follow();
    }
    // Both functions capture this fixture and are held globally, so they must be dropped before it
    // is destroyed.
    void TearDown() override
    {
        CheckOutput::setSink({});
        CheckEnd::setLeave({});
    }

    void pass(double seconds) { TestLoop::pass(clock, seconds); }

    VirtualClock clock{Date{800000000}};
    // Declared after the clock it installs, so it is destroyed first and the clock outlives its
    // use.
    ScopedClock scopedClock{clock};
    TaskQueue tasks;
    QStringList lines;
    std::optional<int> ended;
};

// A window made where a gone one lay gets a number of its own, and the gone one's number
// finds nothing.
TEST_F(CheckRunTest, AWindowAtAFreedAddressIsNumberedAfresh)
{
    // Both widgets are built in this one buffer, which guarantees the second the same address as
    // the first. The alignment is needed for placement new.
    alignas(QWidget) unsigned char place[sizeof(QWidget)];
    auto *first = new (place) QWidget;
    first->show();
    TestLoop::spin();
    const std::optional<int> was = WindowFinder::number(first);
    ASSERT_TRUE(was);
    // The memory is not from the heap, so the destructor is called by hand and nothing is deleted.
    first->~QWidget();
    EXPECT_EQ(WindowFinder::window(*was), nullptr);
    auto *second = new (place) QWidget;
    second->show();
    TestLoop::spin();
    const std::optional<int> now = WindowFinder::number(second);
    ASSERT_TRUE(now);
    EXPECT_NE(*now, *was);
    EXPECT_EQ(WindowFinder::window(*now), second);
    second->~QWidget();
}

TEST_F(CheckRunTest, AHoldPrintsTheWindowAndKeepsStillForTheHoldTime)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quillory"));
    window.show();
    CheckRun run(style("dragCheck"));
    tasks.start([&]() -> MainTask {
        co_await run.begin();
        co_await run.hold(QStringLiteral("project"));
        run.check(QStringLiteral("After the hold"), true, QStringLiteral("x"));
        co_await run.end();
    });
    // The task starts from the event loop, at the clock's start.
    TestLoop::spin();
    // Two seconds of clock time take the run through begin() and as far as the printed hold line.
    pass(2.0);
    const std::optional<int> number = WindowFinder::number(&window);
    ASSERT_TRUE(number);
    EXPECT_EQ(run.window(), &window);
    EXPECT_EQ(lines, QStringList{QStringLiteral("    HOLD window %1 project").arg(*number)});
    // The two steps close in on a hold of five seconds: after 4.875 there is still one line, and
    // at 5.0 the check and the summary have followed. Both numbers are exact in binary, so their
    // sum meets the limit exactly.
    pass(4.875);
    EXPECT_EQ(lines.size(), 1);
    pass(0.125);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("    HOLD window %1 project").arg(*number), QStringLiteral("PASS After the hold: x"),
                                  QStringLiteral("ALL PASS")}));
    EXPECT_EQ(ended, 0);
}

TEST_F(CheckRunTest, WithoutATitledWindowTheStartStopsAfterTwoSeconds)
{
    // Neither a panel nor a frameless window counts.
    QWidget panel(nullptr, Qt::Tool);
    // The panel has a title, so only its being a tool window can rule it out.
    panel.setWindowTitle(QStringLiteral("Panel"));
    panel.show();
    QWidget bare(nullptr, Qt::FramelessWindowHint);
    bare.show();
    CheckRun run(style("reviewCheck"));
    bool started = false;
    tasks.start([&]() -> MainTask {
        co_await run.begin();
        started = true;
    });
    TestLoop::spin();
    // 1.875 and 0.125 make the two seconds of the test's name: silence just before the limit, the
    // failure line on it.
    pass(1.875);
    EXPECT_TRUE(lines.isEmpty());
    pass(0.125);
    EXPECT_EQ(lines, QStringList{QStringLiteral("FAIL no window")});
    EXPECT_EQ(ended, 1);
    // begin() does not come back to its caller once it has asked for the end, so a check needs no
    // test of its own for a missing window.
    EXPECT_FALSE(started);
}

TEST_F(CheckRunTest, AStopIsUncountedAndEndsWithoutASummary)
{
    CheckRun run(style("planCheck"));
    bool resumed = false;
    tasks.start([&]() -> MainTask {
        run.check(QStringLiteral("Demo projects"), false, QStringLiteral("Kitchen"));
        // The text is printed as given, without the style's wording. It adds nothing to the
        // failures, which stay at the one from the check before it, yet the status is 1.
        co_await run.stop(QStringLiteral("FAIL no agent desk"));
        resumed = true;
    });
    TestLoop::spin();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("FAIL  Demo projects: Kitchen"), QStringLiteral("FAIL no agent desk")}));
    EXPECT_EQ(run.failures(), 1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(resumed);
}

TEST_F(CheckRunTest, TheFirstEndWinsAndLaterLinesAreDropped)
{
    CheckRun plan(style("planCheck"));
    CheckRun offer(style("offerCheck"));
    tasks.start([&]() -> MainTask {
        // This run skips begin(), so it prints its three failures and ends while the other is
        // still in its opening wait.
        for (int i = 0; i < 3; ++i)
            plan.check(QStringLiteral("Step"), false, QString::number(i));
        co_await plan.end();
    });
    tasks.start([&]() -> MainTask {
        co_await offer.begin();
        offer.info(QStringLiteral("OFFERED"));
        co_await offer.refuse(QStringLiteral("REFUSED: too late"));
    });
    // Long enough for the offer's opening wait to run out as well, so its silence is not just a
    // matter of time.
    pass(2);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("FAIL  Step: 0"), QStringLiteral("FAIL  Step: 1"), QStringLiteral("FAIL  Step: 2"),
                                  QStringLiteral("3 FAILED")}));
    EXPECT_EQ(ended, 1);
}

TEST_F(CheckRunTest, APollLooksABoundedNumberOfTimes)
{
    int looks = 0;
    std::optional<bool> outcome;
    tasks.start([&]() -> MainTask {
        // The condition would hold at the tenth look, but only four are allowed. With 500 ms
        // between them they fall at 0, 0.5, 1.0 and 1.5 seconds, so the answer false arrives at
        // 1.5.
        outcome = co_await CheckRun::poll([&] { return ++looks == 10; }, 500, 4);
    });
    TestLoop::spin();
    pass(1.375);
    EXPECT_FALSE(outcome);
    pass(0.125);
    EXPECT_EQ(outcome, false);
    EXPECT_EQ(looks, 4);
}

// The end of a real run: the child below runs a check that ends while a modal dialog holds a
// nested event loop; the process must still end with the check's status, every line written.
// The live checks look for no main window: after their opening wait every shown window that is
// no panel stops taking input, and the link check keeps a transparent point of its own far off
// screen.
TEST_F(CheckRunTest, TheLiveStartsPutTheWindowsAwayAndTheLinkCheckKeepsAPixel)
{
    for (const QLatin1String name : {QLatin1String("freeformLive"), QLatin1String("freeformLiveLink")}) {
        SCOPED_TRACE(name.data());
        QWidget window;
        window.setWindowTitle(QStringLiteral("Quillory"));
        window.show();
        QWidget panel(nullptr, Qt::Tool);
        panel.show();
        // Shown once and hidden again, so that it has a window handle whose flags can be read
        // below.
        QWidget hidden;
        hidden.show();
        hidden.hide();
        // Taken before the run begins, to tell a widget the run adds from those made here.
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        CheckRun run(*CheckStyle::named(name));
        bool started = false;
        tasks.start([&]() -> MainTask {
            co_await run.begin();
            started = true;
        });
        TestLoop::spin();
        // The opening wait is three seconds: at 2.875 the window still takes input, and 0.125
        // later it does not.
        pass(2.875);
        EXPECT_FALSE(window.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
        pass(0.125);
        ASSERT_TRUE(started);
        EXPECT_TRUE(lines.isEmpty());
        EXPECT_FALSE(ended);
        EXPECT_EQ(run.window(), nullptr);
        // Putting a window away changes only its input; it stays on screen.
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
        EXPECT_FALSE(panel.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
        EXPECT_FALSE(hidden.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));

        QList<QWidget *> added;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (!before.contains(widget))
                added.append(widget);
        }
        if (name == QLatin1String("freeformLive")) {
            EXPECT_TRUE(added.isEmpty());
            continue;
        }
        ASSERT_EQ(added.size(), 1);
        // A QPointer turns null when its widget is deleted, which the last expectation of this
        // loop relies on.
        const QPointer<QWidget> pixel = added.first();
        EXPECT_TRUE(pixel->isVisible());
        EXPECT_EQ(pixel->geometry(), QRect(-20000, -20000, 1, 1));
        EXPECT_EQ(pixel->windowOpacity(), 0.0);
        EXPECT_TRUE(pixel->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(pixel->windowFlags().testFlag(Qt::WindowTransparentForInput));
        // Closing it does not let it go.
        pixel->close();
        // Carries out a deletion that closing might have queued, which would otherwise still be
        // pending when the pointer is looked at.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(pixel.isNull());
    }
}

TEST(CheckEndTest, AnEndDuringAModalDialogEndsTheProcessWithEveryLine)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without this variable the child would skip its test and exit with 0.
    environment.insert(QStringLiteral("QUILLORY_CHECK_END_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CheckEndChild.*")});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 1);
    // The three lines must stand together, so none was lost or split by the exit. The one failure
    // gives both "1 FAILED" and the exit code 1.
    EXPECT_TRUE(output.contains(QStringLiteral("\nPASS  Dialog is up: modal\nFAIL  Ended: x\n1 FAILED\n"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("after the end")));
    // The child never reached the end of its test: _Exit skipped gtest's report.
    EXPECT_FALSE(output.contains(QStringLiteral("[  PASSED  ]")));
}

TEST(CheckEndChild, RunsOnlyAsTheChildOfTheTestAbove)
{
    if (!std::getenv("QUILLORY_CHECK_END_CHILD"))
        GTEST_SKIP() << "the child of AnEndDuringAModalDialogEndsTheProcessWithEveryLine";
    // A line of its own first, so the lines that follow start on a line of their own.
    CheckOutput::line(QString());
    TaskQueue tasks;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Modal"));
    // exec() runs a loop of its own inside the outer one, so the outer loop cannot return while
    // the dialog is open.
    QTimer::singleShot(0, &dialog, [&] { dialog.exec(); });
    static CheckRun run(*CheckStyle::named(QStringLiteral("planCheck")));
    tasks.start([&]() -> MainTask {
        // Waits on the real clock, as no virtual one is installed here, so that the dialog is up
        // before it is checked.
        co_await CheckRun::settle(200);
        run.check(QStringLiteral("Dialog is up"), dialog.isVisible() && dialog.isModal(), QStringLiteral("modal"));
        run.check(QStringLiteral("Ended"), false, QStringLiteral("x"));
        co_await run.end();
        CheckOutput::line(QStringLiteral("after the end"));
    });
    const int status = QCoreApplication::exec();
    // Reached only if the outer loop returns. With an end asked for, its status is handed on; FAIL
    // reports a loop that stopped for another reason.
    if (CheckEnd::requested())
        CheckEnd::afterLoop(*CheckEnd::requested());
    FAIL() << "the loop ended without an end asked for, status " << status;
}

} // namespace
} // namespace QUILLORY_UNITY_ID
