// The demo's Kitchen project page in the real program on an X server of the test's own, with the
// menu of Kitchen's row in the sidebar open, photographed from the screen into the build's
// screenshots folder.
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

#include <algorithm>
#include <optional>

namespace QUILLORY_UNITY_ID {

namespace {

using ScreenTools::highlightedRow;
using ScreenTools::run;

// In milliseconds. The start, the search for the lit row, the wait for the menu and the ending of
// the program each get the full limit, so the test as a whole may take several times as long.
constexpr int waitLimit = 60000;

// The frames of the viewable top-level windows on the X server, as xwininfo reads them.
QList<QRect> viewableWindows(const QProcessEnvironment &environment)
{
    const QString xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
    // A failed run becomes an empty text, which matches no line and so gives an empty list.
    const QString tree = run(xwininfo, {QStringLiteral("-root"), QStringLiteral("-children")}, environment).value_or(QString());
    // A child's line begins with spaces and its hexadecimal id; the heading lines begin with words
    // and do not match.
    static const QRegularExpression child(QStringLiteral("^\\s*(0x[0-9a-f]+) "));
    QList<QRect> found;
    for (const QString &line : tree.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = child.match(line);
        if (!match.hasMatch())
            continue;
        // A window can vanish between the two calls. Its info is then empty, lacks the map state
        // and is passed over.
        const QString info = run(xwininfo, {QStringLiteral("-id"), match.captured(1)}, environment).value_or(QString());
        if (!info.contains(QStringLiteral("Map State: IsViewable")))
            continue;
        // Reads the number after a label: "Width: 1300" gives 1300. A minus sign is allowed
        // because a window may begin left of or above the screen, and a label that is not found
        // gives 0.
        const auto field = [&](const char *name) {
            return QRegularExpression(QStringLiteral("%1:\\s*(-?\\d+)").arg(QString::fromLatin1(name))).match(info).captured(1).toInt();
        };
        found.append(QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")));
    }
    return found;
}

} // namespace

TEST(ProjectWindow, TheKitchenPageWithItsRowsMenuOpenInTheSidebar)
{
    // Declared before the program and its guard, so it is destroyed after both and the program can
    // end while its X server is still there.
    Xvfb x;
    ASSERT_TRUE(x.problem.isEmpty()) << qPrintable(x.problem);
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is needed (scripts/setup installs it)";
    ASSERT_TRUE(Screenshot::canShootScreens());
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty()) << "xwininfo is needed (Debian: x11-utils)";
    const QString root = TestMain::scratch() + QStringLiteral("/project-window");
    QDir(root).removeRecursively();
    QProcessEnvironment environment = ScreenTools::onScreen(root, x.display);

    QProcess program;
    program.setProcessEnvironment(environment);
    // With both channels merged, the readAll() in the failure message below shows standard error
    // too.
    program.setProcessChannelMode(QProcess::MergedChannels);
    // At its own size: a demo run given a size stages a window that takes no clicks.
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"),
                  {QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("project")});
    ASSERT_TRUE(program.waitForStarted(waitLimit));
    // A failed ASSERT returns from the test at once, so the ending of the program hangs on a guard
    // rather than on the last lines.
    const auto stop = qScopeGuard([&] {
        program.terminate();
        if (!program.waitForFinished(waitLimit)) {
            program.kill();
            program.waitForFinished(waitLimit);
        }
    });
    const auto grab = [&](const QString &name) { return Screenshot::screen(x.display, Screenshot::path(name)); };

    // The window, drawn: more than the server's plain background, with Kitchen's row lit.
    QString window;
    QRect frame;
    QImage page;
    std::optional<QPoint> row;
    const QDeadlineTimer deadline(waitLimit);
    // The program's state is part of the condition so that a crash fails the test at once instead
    // of after the full limit.
    while (!row && !deadline.hasExpired() && program.state() == QProcess::Running) {
        // Serves as a pause of half a second that is cut short when the program ends.
        program.waitForFinished(500);
        if (window.isEmpty()) {
            // The search prints one id on each line and the first is used. Until the window exists
            // the text stays empty, and the next pass searches again.
            window = run(xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Quillory$")},
                         environment)
                         .value_or(QString())
                         .section(QLatin1Char('\n'), 0, 0);
            continue;
        }
        const QString geometry = run(xdotool, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, environment).value_or(QString());
        const auto value = [&](const char *name) {
            return QRegularExpression(QStringLiteral("%1=(-?\\d+)").arg(QString::fromLatin1(name))).match(geometry).captured(1).toInt();
        };
        // Read anew on each pass, because the window may still be moved or resized while it
        // starts.
        frame = QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
        // The lit row is looked for only in a picture with at least 64 colours, and only in the
        // window's leftmost 236 pixels, clipped to the picture. For a window at x 0,
        // highlightedRow samples x from 118 to 226.
        page = grab(QStringLiteral("project-window"));
        if (!page.isNull() && Screenshot::colours(page, 64) >= 64)
            row = highlightedRow(page, QRect(frame.left(), frame.top(), 236, frame.height()).intersected(page.rect()));
    }
    ASSERT_TRUE(row) << "no window with a lit sidebar row: " << program.readAll().toStdString();

    // The row's menu: one more window, a menu's, where the pointer is, and a picture of it.
    const qsizetype before = viewableWindows(environment).size();
    ASSERT_TRUE(run(xdotool, {QStringLiteral("mousemove"), QString::number(row->x()), QString::number(row->y()), QStringLiteral("click"), QStringLiteral("3")},
                    environment));
    QList<QRect> windows;
    const QDeadlineTimer menuDeadline(waitLimit);
    while (windows.size() <= before && !menuDeadline.hasExpired() && program.state() == QProcess::Running) {
        program.waitForFinished(200);
        windows = viewableWindows(environment);
    }
    ASSERT_GT(windows.size(), before) << "no menu opened";
    // The main window contains this point as well. The first frame in the list's order is taken,
    // and the width check below tells a menu from the main window.
    const auto menu = std::find_if(windows.cbegin(), windows.cend(), [&](const QRect &shown) { return shown.contains(*row + QPoint(2, 2)); });
    ASSERT_NE(menu, windows.cend()) << "no window where the pointer is";
    EXPECT_LT(menu->width(), frame.width() / 2) << "a menu, not another main window";
    // Twelve entries, three of them dividers.
    EXPECT_GT(menu->height(), 9 * 20);

    const QImage withMenu = grab(QStringLiteral("project-window-menu"));
    ASSERT_FALSE(withMenu.isNull());
    EXPECT_GE(Screenshot::colours(withMenu, 64), 64);
    // Compares with the last picture the loop took before the click.
    EXPECT_NE(withMenu, page) << "the menu shows on the screen";
    EXPECT_EQ(program.state(), QProcess::Running);
}

} // namespace QUILLORY_UNITY_ID
