// Pictures of Home in the real program on an X server of the test's own: the demo's Home, the
// grid after a real drag of one card onto another, Home being customized, and Home in a narrow
// window.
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

class HomeShot : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.problem.isEmpty()) << x.problem.toStdString();
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        import = QStandardPaths::findExecutable(QStringLiteral("import"));
        ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is needed (scripts/setup installs it)";
        ASSERT_FALSE(import.isEmpty()) << "import is needed (Debian: imagemagick; scripts/setup installs it)";
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = TestMain::scratch() + QStringLiteral("/home-shot-") + QString::fromLatin1(info->name());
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

    // Starts the demo on a page and waits for its window.
    void open(const QString &view)
    {
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"), {QStringLiteral("--demo"), QStringLiteral("--view"), view});
        ASSERT_TRUE(program.waitForStarted(waitLimit));
        const QDeadlineTimer deadline(waitLimit);
        while (window.isEmpty() && !deadline.hasExpired() && program.state() == QProcess::Running) {
            window = run(xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Quillory$")})
                         .section(QLatin1Char('\n'), 0, 0);
            program.waitForFinished(100);
        }
        ASSERT_FALSE(window.isEmpty()) << program.readAllStandardError().toStdString();
        QThread::msleep(drawTime);
    }

    QString run(const QString &tool, const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(tool, arguments);
        if (!process.waitForFinished(waitLimit)) {
            process.kill();
            process.waitForFinished(waitLimit);
            return {};
        }
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // Saves the screen as <name>.png in the screenshots folder; checks that something was drawn.
    void shoot(const QString &name)
    {
        Screenshot::shootScreen(x.display, name);
        EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    }

    Xvfb x;
    QString xdotool, import, root, window;
    QProcessEnvironment environment;
    QProcess program;
};

} // namespace

TEST_F(HomeShot, TheDemosHome)
{
    open(QStringLiteral("home"));
    run(xdotool, {QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("1500"), QStringLiteral("960")});
    QThread::msleep(drawTime / 2);
    shoot(QStringLiteral("home"));
    const QImage before(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/home.png"));

    // Today's header onto Mail's, in the 1500-wide window of the demo, the pointer moving on
    // the way as a hand would.
    run(xdotool, {QStringLiteral("mousemove"), QStringLiteral("420"), QStringLiteral("375"), QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 10; ++step) {
        run(xdotool, {QStringLiteral("mousemove"), QString::number(420 + 31 * step), QString::number(375 + 7 * step)});
        QThread::msleep(100);
    }
    run(xdotool, {QStringLiteral("mousemove"), QStringLiteral("735"), QStringLiteral("442")});
    QThread::msleep(300);
    run(xdotool, {QStringLiteral("mouseup"), QStringLiteral("1")});
    QThread::msleep(drawTime / 4);
    shoot(QStringLiteral("home-dragged"));
    EXPECT_NE(QImage(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/home-dragged.png")), before) << "the grid did not change";

    run(xdotool, {QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("1040"), QStringLiteral("960")});
    QThread::msleep(drawTime / 2);
    shoot(QStringLiteral("home-narrow"));
}

TEST_F(HomeShot, HomeBeingCustomized)
{
    open(QStringLiteral("homeedit"));
    run(xdotool, {QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("1500"), QStringLiteral("960")});
    QThread::msleep(drawTime / 2);
    shoot(QStringLiteral("home-customize"));
}

} // namespace QUILLORY_UNITY_ID
