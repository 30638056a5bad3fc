// A sidebar row dragged with the real mouse in the demo program on an X server of the test's own:
// the drag goes through the window system's own drag and drop, and the program's live trace says
// how the sidebar stored it.
#include "QuilloryApp/Program/ScreenTools.h"
#include "QuilloryApp/Support/Screenshot.h"
#include "Support/ScratchHome.h"
#include "Support/TestMain.h"
#include "Support/Xvfb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <optional>

namespace QUILLORY_UNITY_ID {

namespace {

constexpr int dragWaitLimit = 60000;
// The height of a project row in the sidebar.
constexpr int sidebarRowHeight = 28;

} // namespace

TEST(SidebarDrag, KitchenDraggedAboveJapanTripWithTheMouseIsStoredFirst)
{
    Xvfb x;
    ASSERT_TRUE(x.problem.isEmpty()) << qPrintable(x.problem);
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is needed (scripts/setup installs it)";
    ASSERT_TRUE(Screenshot::canShootScreens());
    const QString root = TestMain::scratch() + QStringLiteral("/sidebar-drag");
    QDir(root).removeRecursively();
    QProcessEnvironment environment = ScreenTools::onScreen(root, x.display);

    QProcess program;
    program.setProcessEnvironment(environment);
    // Kitchen's page, so that its row is the lit one and can be found on the screen.
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"),
                  {QStringLiteral("--demo"), QStringLiteral("--live"), QStringLiteral("--view"), QStringLiteral("project")});
    ASSERT_TRUE(program.waitForStarted(dragWaitLimit));
    const auto stop = qScopeGuard([&] {
        program.terminate();
        if (!program.waitForFinished(dragWaitLimit)) {
            program.kill();
            program.waitForFinished(dragWaitLimit);
        }
    });
    const QString screen = root + QStringLiteral("/screen.png");

    QString window;
    std::optional<QPoint> kitchen;
    const QDeadlineTimer deadline(dragWaitLimit);
    while (!kitchen && !deadline.hasExpired() && program.state() == QProcess::Running) {
        program.waitForFinished(500);
        if (window.isEmpty()) {
            window = ScreenTools::run(xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Quillory$")},
                             environment)
                         .value_or(QString())
                         .section(QLatin1Char('\n'), 0, 0);
            if (!window.isEmpty())
                ScreenTools::run(xdotool, {QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QStringLiteral("0"), QStringLiteral("0")}, environment);
            continue;
        }
        const QImage shown = Screenshot::screen(x.display, screen);
        if (!shown.isNull())
            kitchen = ScreenTools::highlightedRow(shown, QRect(0, 0, 236, shown.height()));
    }
    ASSERT_TRUE(kitchen) << "no lit Kitchen row: " << program.readAllStandardError().toStdString();

    // The demo's projects read "Japan trip | [Home] |   Kitchen": Japan trip's row ends one row
    // above Home's, the drop goes just inside its top edge.
    const QPoint above(kitchen->x(), kitchen->y() - sidebarRowHeight / 2 - 2 * sidebarRowHeight + 2);
    const auto mouse = [&](const QStringList &arguments) { return ScreenTools::run(xdotool, arguments, environment).has_value(); };
    ASSERT_TRUE(mouse({QStringLiteral("mousemove"), QString::number(kitchen->x()), QString::number(kitchen->y())}));
    ASSERT_TRUE(mouse({QStringLiteral("mousedown"), QStringLiteral("1")}));
    // Far enough to start the drag, then over to the drop point in steps, as a hand moves.
    for (int step = 1; step <= 8; ++step) {
        const int y = kitchen->y() + (above.y() - kitchen->y()) * step / 8;
        ASSERT_TRUE(mouse({QStringLiteral("mousemove"), QString::number(above.x()), QString::number(y), QStringLiteral("sleep"), QStringLiteral("0.15")}));
    }
    ASSERT_TRUE(mouse({QStringLiteral("mousemove"), QString::number(above.x()), QString::number(above.y()), QStringLiteral("sleep"), QStringLiteral("0.3")}));
    ASSERT_TRUE(mouse({QStringLiteral("mouseup"), QStringLiteral("1")}));

    // The demo's own seeding at start is not traced: the drop's line is the first.
    const QString moved = QStringLiteral("side.projects: Kitchen | Japan trip | [Home]");
    QString output;
    const QDeadlineTimer traced(dragWaitLimit);
    while (!output.split(QLatin1Char('\n')).contains(moved) && !traced.hasExpired() && program.state() == QProcess::Running) {
        program.waitForReadyRead(500);
        output += QString::fromUtf8(program.readAllStandardOutput());
    }
    EXPECT_TRUE(output.split(QLatin1Char('\n')).contains(moved)) << output.toStdString() << program.readAllStandardError().toStdString();
    EXPECT_TRUE(output.startsWith(moved + QLatin1Char('\n'))) << output.toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
}

} // namespace QUILLORY_UNITY_ID
