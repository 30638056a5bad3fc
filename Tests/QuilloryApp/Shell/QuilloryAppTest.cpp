/*
 * Starts the whole application inside the test process with various command lines, then watches
 * its windows, its delays, the instance lock and the bus name. start() hands back either a running
 * app or none with an exit status, and resetting the app is how a test ends a run. The current
 * UserAuth, QuickHide and Updates are shared by the whole process, so what a run changes there can
 * be seen from outside it.
 */
#include "Agent/InstanceLock.h"
#include "Fixtures/RawDatabase.h"
#include "PrivateBus.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "QuilloryApp/Support/Screenshot.h"
#include "Shell/AfterFirstPaint.h"
#include "Shell/PasswordAuth.h"
#include "Shell/QuilloryApp.h"
#include "Shell/SingleInstance.h"
#include "Update/Updates.h"
#include "Views/Hide/Honeycomb.h"
#include "Views/Hide/QuickHideController.h"
#include "Views/Main/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnectionInterface>

namespace QUILLORY_UNITY_ID {

namespace {

// Made from a name that was never connected, so it is a connection that is not up; the tests that
// start through begin() run without a bus.
const QDBusConnection noBus(QStringLiteral("quillory-app-no-bus"));

class QuilloryAppTest : public ModelFixture::Test {
protected:
    QuilloryApp::Started begin(const QStringList &arguments)
    {
        QuilloryApp::Started run =
            QuilloryApp::start(LaunchOptions::parse(QStringList{QStringLiteral("quillory")} + arguments), environment(), noBus);
        spin();
        return run;
    }
};

TEST_F(QuilloryAppTest, ADemoStartOpensMainAndInstallsTheOwnerCheck)
{
    QuilloryApp::Started run = begin({QStringLiteral("--demo")});
    ASSERT_NE(run.app, nullptr);
    MainWindow *main = run.app->window();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->objectName(), QStringLiteral("main"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Quillory"));
    EXPECT_EQ(main->size(), QSize(1200, 780));
    EXPECT_NE(dynamic_cast<PasswordAuth *>(&UserAuth::current()), nullptr);
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

    // A second start in the same folders, with no bus to ask the first one on.
    QuilloryApp::Started second = begin({QStringLiteral("--demo")});
    // The first run still holds the folders, so this one is turned away with status 1 and no app.
    EXPECT_EQ(second.app, nullptr);
    EXPECT_EQ(second.status, 1);

    // Ending the run must give the place back to the fixture's own auth, which the app had
    // replaced while it ran.
    run.app.reset();
    EXPECT_EQ(&UserAuth::current(), &auth);
}

TEST_F(QuilloryAppTest, ADemoStartBuildsTheSubstringIndexOnceMainIsDrawn)
{
    QuilloryApp::Started run = begin({QStringLiteral("--demo")});
    ASSERT_NE(run.app, nullptr);
    RawDatabase raw(indexPath());
    const qint64 holding = raw.number(QStringLiteral(
        "SELECT count(*) FROM items WHERE title LIKE '%ssp%' OR snippet LIKE '%ssp%' OR container LIKE '%ssp%' OR body LIKE '%ssp%'"));
    // Guards the comparison below: with no matching rows, an index that is still empty would pass
    // as 0 == 0.
    ASSERT_GT(holding, 0);
    EXPECT_TRUE(until([&] {
        return raw.number(QStringLiteral("SELECT count(*) FROM items_trigram WHERE items_trigram MATCH '\"ssp\"'")) == holding;
    }));
}

TEST_F(QuilloryAppTest, WithNoWindowOnScreenMainOpensAfterNineTenthsOfASecond)
{
    QuilloryApp::Started run = begin({QStringLiteral("--demo")});
    ASSERT_NE(run.app, nullptr);
    run.app->window()->close();
    // Deferred deletions wait for the event loop, so they are sent by hand here; the closed window
    // must be gone before the delay is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(run.app->window(), nullptr);
    pass(0.75);
    EXPECT_EQ(run.app->window(), nullptr);
    // 0.75 + 0.25 makes one second, so main has to open between these two points, which lie on
    // either side of 0.9 seconds.
    pass(0.25);
    ASSERT_NE(run.app->window(), nullptr);
    EXPECT_TRUE(run.app->window()->isVisible());
}

TEST_F(QuilloryAppTest, TheBridgesStartOpensNoWindow)
{
    QuilloryApp::Started run = begin({QStringLiteral("--agent-launch")});
    ASSERT_NE(run.app, nullptr);
    pass(1.5);
    EXPECT_EQ(run.app->window(), nullptr);
}

TEST_F(QuilloryAppTest, TheHideStageCoversMainWithTheCalculatorAndTheHoneycombBringsItBack)
{
    QuilloryApp::Started run =
        begin({QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("hide"), QStringLiteral("--cover"),
               QStringLiteral("calculator"), QStringLiteral("--live")});
    ASSERT_NE(run.app, nullptr);
    MainWindow *main = run.app->window();
    ASSERT_NE(main, nullptr);
    pass(0.875);
    EXPECT_TRUE(main->isVisible());
    // 0.875 + 0.25 = 1.125 seconds: the cover must come up between the two points, and main must
    // be hidden by then.
    pass(0.25);
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(run.app->model().hidden());
    QWidget *cover = QuickHide::shared().cover();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->windowTitle(), QStringLiteral("Calculator"));
    EXPECT_EQ(cover->minimumSize(), cover->maximumSize());
    QAbstractButton *honeycomb = Honeycomb::find(cover);
    ASSERT_NE(honeycomb, nullptr);
    Screenshot::save(cover->grab().toImage(), QStringLiteral("quick-hide-calculator"));

    honeycomb->click();
    EXPECT_TRUE(until([&] { return !run.app->model().hidden(); }));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(QuickHide::shared().cover(), nullptr);
}

TEST_F(QuilloryAppTest, BeforeARelaunchTheRunLetsGoOfItsLockAndBusNameAndTakesThemBackWhenItFails)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << qPrintable(bus.problem);
    const QDBusConnection served = bus.connect(QStringLiteral("app"));
    const QDBusConnection watcher = bus.connect(QStringLiteral("watcher"));
    const QString name = QString::fromLatin1(SingleInstance::service);
    const QString support = folder + QStringLiteral("/support");
    // Asked through a connection of its own, so the answer comes from the bus and not from the
    // app's view of itself.
    const auto named = [&] { return watcher.interface()->isServiceRegistered(name).value(); };
    // The bus is joined after main's first paint: the relaunch may come before it or after.
    for (const bool joined : {true, false}) {
        SCOPED_TRACE(joined ? "joined" : "not joined yet");
        QuilloryApp::Started run =
            QuilloryApp::start(LaunchOptions::parse({QStringLiteral("quillory"), QStringLiteral("--demo")}), environment(), served);
        ASSERT_NE(run.app, nullptr);
        EXPECT_TRUE(InstanceLock::isHeld(support));
        if (joined) {
            ASSERT_TRUE(until(named));
        }
        Updates::shared().willRelaunch();
        EXPECT_FALSE(InstanceLock::isHeld(support));
        EXPECT_FALSE(named());
        // While the run winds down, nothing takes them back, the first paint included.
        until([] { return false; }, AfterFirstPaint::limitMs + 500);
        // The condition of the wait above is never met, so it lets events run for half a second
        // more than limitMs before the lock and the name are asked about again.
        EXPECT_FALSE(InstanceLock::isHeld(support));
        EXPECT_FALSE(named());
        // The new copy could not be started: this run goes on as the running one.
        Updates::shared().relaunchFailed();
        // Both must be back as soon as the call returns, also in the round that did not wait for
        // the name to be taken first.
        EXPECT_TRUE(InstanceLock::isHeld(support));
        EXPECT_TRUE(named());
        // Lets go of the lock and the name, without which the next round's start would be turned
        // away.
        run.app.reset();
        EXPECT_FALSE(named());
    }
}

} // namespace
} // namespace QUILLORY_UNITY_ID
