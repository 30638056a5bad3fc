// A picture of the Inbox in the real program on an X server of the test's own: the demo's
// Inbox with the newest unread thread picked by a real click, open in the detail pane.
#include "QuilloryApp/Support/Screenshot.h"
#include "Support/ScratchHome.h"
#include "Support/TestMain.h"
#include "Support/Xvfb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

constexpr int waitLimit = 60000;
// Long enough for the window to show and draw its page on a loaded machine.
constexpr int drawTime = 8000;

class InboxShot : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.problem.isEmpty()) << x.problem.toStdString();
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        import = QStandardPaths::findExecutable(QStringLiteral("import"));
        ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is needed (scripts/setup installs it)";
        ASSERT_FALSE(import.isEmpty()) << "import is needed (Debian: imagemagick; scripts/setup installs it)";
        root = TestMain::scratch() + QStringLiteral("/inbox-shot");
        QDir(root).removeRecursively();
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), x.display);
        environment = homeInto(root, environment);
    }

    void TearDown() override
    {
        if (program.state() == QProcess::NotRunning)
            return;
        program.terminate();
        if (!program.waitForFinished(waitLimit)) {
            program.kill();
            program.waitForFinished(waitLimit);
        }
    }

    QString run(const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(xdotool, arguments);
        if (!process.waitForFinished(waitLimit)) {
            process.kill();
            process.waitForFinished(waitLimit);
            return {};
        }
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // The screen as <name>.png in the screenshots folder, once something is drawn on it.
    QImage shoot(const QString &name)
    {
        const QImage shot = Screenshot::shootScreen(x.display, name);
        EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
        return shot;
    }

    // How many colours the picture holds within `area`, counted up to 16.
    static int colours(const QImage &picture, const QRect &area)
    {
        QSet<QRgb> seen;
        for (int y = area.top(); y <= area.bottom() && y < picture.height() && seen.size() < 16; y += 3) {
            for (int x = area.left(); x <= area.right() && x < picture.width() && seen.size() < 16; x += 3)
                seen.insert(picture.pixel(x, y));
        }
        return int(seen.size());
    }

    Xvfb x;
    QString xdotool, import, root;
    QProcessEnvironment environment;
    QProcess program;
};

} // namespace

TEST_F(InboxShot, TheDemosInboxWithAThreadInItsPane)
{
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"),
                  {QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("inbox")});
    ASSERT_TRUE(program.waitForStarted(waitLimit));
    QString window;
    const QDeadlineTimer deadline(waitLimit);
    while (window.isEmpty() && !deadline.hasExpired() && program.state() == QProcess::Running) {
        window = run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Quillory$")})
                     .section(QLatin1Char('\n'), 0, 0);
        program.waitForFinished(100);
    }
    ASSERT_FALSE(window.isEmpty()) << program.readAllStandardError().toStdString();
    run({QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QStringLiteral("0"), QStringLiteral("0")});
    run({QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("1400"), QStringLiteral("900")});
    QThread::msleep(drawTime);
    // Where the pane opens, right of the page's column: bare until a row is picked.
    const QRect paneArea(1020, 100, 340, 500);
    EXPECT_LE(colours(shoot(QStringLiteral("inbox-list")), paneArea), 2);

    // The first row: the demo's newest unread thread, under the segments at the column's top.
    // The pointer comes to rest before it clicks, as a hand's would.
    run({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("420"), QStringLiteral("140")});
    QThread::msleep(1000);
    run({QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(drawTime / 2);
    EXPECT_GE(colours(shoot(QStringLiteral("inbox")), paneArea), 16) << "the click opened no pane";
}
} // namespace QUILLORY_UNITY_ID
