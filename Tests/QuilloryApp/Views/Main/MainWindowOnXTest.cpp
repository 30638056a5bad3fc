// The main window on an X server of the test's own with no window manager, which holds no
// window to its minimum: the window system makes it as small as a program asks, and the window
// grows back to its least. The child suite runs in a copy of this program on that display.
#include "QuilloryApp/Program/ScreenTools.h"
#include "QuilloryApp/Support/PageFixture.h"
#include "Support/ChildSuite.h"
#include "Support/Xvfb.h"
#include "Views/Main/MainWindow.h"

#include <QStandardPaths>
#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

constexpr int childLimit = 60000;

class MainWindowOnXChild : public PageFixture::Test {};

TEST_F(MainWindowOnXChild, MadeSmallerThanItsLeastByTheWindowSystemItGrowsBack)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is needed (scripts/setup installs it)";
    MainWindow window(*model, [] {});
    window.resize(1200, 780);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(ScreenTools::run(xdotool, {QStringLiteral("windowsize"), QString::number(window.winId()), QStringLiteral("700"), QStringLiteral("500")},
                                 QProcessEnvironment::systemEnvironment()));
    // The window system's word arrives first: the window is that small for a moment.
    EXPECT_TRUE(until([&] { return window.width() < 900; }));
    EXPECT_TRUE(until([&] { return window.width() == 900 && window.height() == 580; })) << window.width() << "x" << window.height();
}

TEST(MainWindowOnX, TheWindowHoldsItsLeastWithoutAWindowManager)
{
    Xvfb x;
    ASSERT_TRUE(x.problem.isEmpty()) << x.problem.toStdString();
    const QString root = TestMain::scratch() + QStringLiteral("/main-window-on-x");
    QDir(root).removeRecursively();
    ChildSuite::run(QStringLiteral("MainWindowOnXChild.*"), ScreenTools::onScreen(root, x.display), childLimit);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
