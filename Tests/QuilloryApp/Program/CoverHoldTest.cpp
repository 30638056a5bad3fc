// --cover-hold in the real program on an X server of the test's own, the browser cover's sites
// served by this process through the test proxy. Run as check-cover-hold.
#include "QuilloryApp/Program/ScreenTools.h"
#include "QuilloryApp/Support/Screenshot.h"
#include "Support/CoverSites.h"
#include "Support/TestLoop.h"
#include "Support/WindowManager.h"
#include "Support/Xvfb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

constexpr int waitLimit = 60000;
// The browser hold lasts up to 48 s after a start that may take a while on a loaded machine.
constexpr int runLimit = 150000;
// The page of the third tab, in a colour nothing else on the screen has.
const QRgb pageColour = qRgb(0x2e, 0x8b, 0x57);
const QByteArray amazonPage = "<!doctype html><title>Amazon.com. Spend less. Smile more.</title><body style='margin:0;background:#2e8b57'>";

class CoverHoldChild : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.problem.isEmpty()) << x.problem.toStdString();
        // The program trusts the test authority and goes through the proxy from this process's
        // environment and HOME, which the sites have set.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("DISPLAY"), x.display);
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
        if (::getuid() == 0)
            environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }

    void TearDown() override
    {
        sites.reset(QStringLiteral("www.amazon.com"), "/");
        if (program.state() == QProcess::NotRunning)
            return;
        program.kill();
        program.waitForFinished(waitLimit);
    }

    void start(const QStringList &arguments)
    {
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"), arguments);
        ASSERT_TRUE(program.waitForStarted(waitLimit));
    }

    QStringList lines()
    {
        output += program.readAllStandardOutput();
        QStringList list = QString::fromUtf8(output).split(QLatin1Char('\n'));
        if (list.last().isEmpty())
            list.removeLast();
        return list;
    }

    // The status once the program ended by itself; none when it ran over.
    std::optional<int> ended()
    {
        if (!TestLoop::until([&] { return program.state() == QProcess::NotRunning; }, runLimit))
            return std::nullopt;
        lines();
        if (program.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return program.exitCode();
    }

    Xvfb x;
    CoverSites &sites = CoverSites::shared();
    QProcess program;
    QByteArray output;
};

TEST_F(CoverHoldChild, TheBrowserCoverHoldsTheThirdTabsPageOnScreen)
{
    sites.set(QStringLiteral("www.amazon.com"), "/", {200, "text/html", amazonPage});
    start({QStringLiteral("--demo"), QStringLiteral("--cover-hold"), QStringLiteral("--cover"), QStringLiteral("browser"),
           QStringLiteral("--cover-tab"), QStringLiteral("3")});
    const bool covered = TestLoop::until([&] {
        const QStringList now = lines();
        return program.state() != QProcess::Running || (!now.isEmpty() && now.last().startsWith(QLatin1String("COVER ")));
    }, runLimit);
    ASSERT_TRUE(covered) << "no COVER line: " << output.toStdString();
    ASSERT_EQ(program.state(), QProcess::Running) << "the program ended before the hold: " << output.toStdString();

    // The screen while the cover is held.
    const QString picture = Screenshot::path(QStringLiteral("cover-hold-browser"));
    const QImage shot = Screenshot::screen(x.display, picture);
    EXPECT_EQ(program.state(), QProcess::Running) << "the hold ended before the picture";

    EXPECT_EQ(ended(), 0) << output.toStdString();
    const QStringList printed = lines();
    ASSERT_EQ(printed.size(), 3) << output.toStdString();
    const QString tab = QStringLiteral("[^|]+ \\[icon\\]");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^TABS ") + tab + QStringLiteral("( \\| ") + tab + QStringLiteral("){4}$"))
                    .match(printed.at(0))
                    .hasMatch())
        << printed.at(0).toStdString();
    const QRegularExpressionMatch page = QRegularExpression(QStringLiteral("^PAGE ([0-9]+)x([0-9]+) https://www\\.amazon\\.com/$")).match(printed.at(1));
    ASSERT_TRUE(page.hasMatch()) << printed.at(1).toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^COVER [0-9]+$")).match(printed.at(2)).hasMatch()) << printed.at(2).toStdString();

    // The page fills the web view on screen: its colour covers at least most of that area.
    ASSERT_FALSE(shot.isNull()) << picture.toStdString();
    qint64 painted = 0;
    for (int row = 0; row < shot.height(); ++row) {
        for (int column = 0; column < shot.width(); ++column)
            painted += shot.pixel(column, row) == pageColour ? 1 : 0;
    }
    const qint64 area = page.captured(1).toLongLong() * page.captured(2).toLongLong();
    EXPECT_GT(area, 0);
    EXPECT_GE(painted, area * 3 / 4) << "the page is not on screen in " << picture.toStdString();
}

TEST_F(CoverHoldChild, TheCalculatorCoverPrintsOnlyItsNumber)
{
    start({QStringLiteral("--demo"), QStringLiteral("--cover-hold"), QStringLiteral("--cover"), QStringLiteral("calculator")});
    EXPECT_EQ(ended(), 0) << output.toStdString();
    const QStringList printed = lines();
    ASSERT_EQ(printed.size(), 1) << output.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^COVER [0-9]+$")).match(printed.first()).hasMatch()) << printed.first().toStdString();
}

// The reveal's keys on a bare X server and under a window manager, as a user has it: either way
// the cover the program activates has the keyboard.
struct Desktop {
    const char *name;
    bool windowManager;
};

class CoverHoldRevealChild : public CoverHoldChild, public ::testing::WithParamInterface<Desktop> {};

TEST_P(CoverHoldRevealChild, ARevealDuringThePageWaitEndsTheHoldWithoutTheCover)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is needed (scripts/setup installs it)";
    const QProcessEnvironment keys = program.processEnvironment();
    std::optional<WindowManager> manager;
    if (GetParam().windowManager) {
        manager.emplace(keys);
        ASSERT_TRUE(manager->problem.isEmpty()) << manager->problem.toStdString();
    }
    start({QStringLiteral("--demo"), QStringLiteral("--cover-hold"), QStringLiteral("--cover"), QStringLiteral("browser"),
           QStringLiteral("--live")});
    const auto xdo = [&](const QStringList &arguments) { return ScreenTools::run(xdotool, arguments, keys).value_or(QString()); };
    const auto mainWindow = [&] {
        return xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Quillory$")});
    };
    // The main window shows first; the cover has the keyboard once the hold has put the main
    // window away and another window of the program has the focus.
    QString main;
    ASSERT_TRUE(TestLoop::until([&] { return program.state() != QProcess::Running || !(main = mainWindow()).isEmpty(); }, runLimit))
        << output.toStdString();
    const QString pid = QString::number(program.processId());
    const bool covered = TestLoop::until([&] {
        if (program.state() != QProcess::Running)
            return true;
        const QString focus = xdo({QStringLiteral("getwindowfocus")});
        const QStringList own = xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid}).split(QLatin1Char('\n'));
        return mainWindow().isEmpty() && focus != main && own.contains(focus);
    }, runLimit);
    ASSERT_TRUE(covered && program.state() == QProcess::Running) << output.toStdString();
    // Only the hold's own lines count (a live demo prints others).
    const auto held = [&] {
        QStringList own;
        for (const QString &line : lines()) {
            for (const char *start : {"TABS ", "PAGE ", "COVER ", "FAIL "}) {
                if (line.startsWith(QLatin1String(start)))
                    own.append(line);
            }
        }
        return own;
    };
    ASSERT_TRUE(held().isEmpty()) << "the hold printed before the reveal: " << output.toStdString();

    // The demo's check passes at once: the cover closes while the hold still waits for its page.
    // A key that reaches the window before the toolkit has taken the focus in is lost, as it
    // would be for a user: pressed again until the main window is back.
    bool revealed = false;
    for (int press = 0; press < 5 && !revealed && program.state() == QProcess::Running; ++press) {
        ASSERT_TRUE(ScreenTools::run(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+k")}, keys)) << "xdotool could not press the keys";
        revealed = TestLoop::until([&] { return !mainWindow().isEmpty(); }, 2000);
    }
    ASSERT_TRUE(revealed) << output.toStdString();

    EXPECT_EQ(ended(), 1) << output.toStdString();
    EXPECT_EQ(held(), QStringList{QStringLiteral("FAIL no cover window")}) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktops, CoverHoldRevealChild, ::testing::Values(Desktop{"bare", false}, Desktop{"managed", true}),
                         [](const ::testing::TestParamInfo<Desktop> &info) { return std::string(info.param.name); });

} // namespace

} // namespace QUILLORY_UNITY_ID
