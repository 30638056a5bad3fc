// The quick hide check in the real program: behind the browser cover, whose five sites this
// process serves through the test proxy, on Qt's offscreen display and on an X server with no
// window manager; and with quick hide turned off. Run by the check-hide-browser,
// check-hide-browser-bare-x and check-hide-off tests.
#include "Defaults.h"
#include "Support/CoverSites.h"
#include "Support/TestLoop.h"
#include "Support/TestMain.h"
#include "Support/Xvfb.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The check takes some 30 s; the rest is for a loaded machine.
constexpr int runLimit = 180000;

struct Ran {
    int status = -1;
    QStringList lines;
};

// The program on the screen with the test process's home (where the sites' authority is
// trusted), its own settings folder, no session bus and the web engine as the tests run it.
Ran runProgram(const QStringList &arguments, const QString &config, const ProgramDisplay &screen)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    screen.into(environment);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    if (::getuid() == 0)
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"), arguments);
    Ran ran;
    if (!program.waitForStarted(runLimit))
        return ran;
    // The sites answer from this process's event loop, which must run meanwhile.
    const bool ended = TestLoop::until([&] { return program.state() == QProcess::NotRunning; }, runLimit);
    if (!ended) {
        program.kill();
        program.waitForFinished(runLimit);
        return ran;
    }
    if (program.exitStatus() == QProcess::NormalExit)
        ran.status = program.exitCode();
    ran.lines = QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return ran;
}

QString configFolder(const char *name)
{
    const QString folder = TestMain::scratch() + QStringLiteral("/hide-check-") + QLatin1String(name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

class HideCheckBrowserChild : public ::testing::TestWithParam<ProgramScreen> {};

TEST_P(HideCheckBrowserChild, BehindTheBrowserCoverEveryStepPasses)
{
    const ProgramDisplay screen(GetParam());
    ASSERT_TRUE(screen.problem().isEmpty()) << screen.problem().toStdString();
    CoverSites::shared();
    const Ran ran = runProgram({QStringLiteral("--demo"), QStringLiteral("--hide-check"), QStringLiteral("--cover"), QStringLiteral("browser")},
                               configFolder(GetParam().name), screen);
    const std::string output = ran.lines.join(QLatin1Char('\n')).toStdString();
    for (const QString &line : {
             QStringLiteral("PASS Hidden: main put away, Dock icon gone"),
             QStringLiteral("PASS Five everyday tabs: en.wikipedia.org, google.com, amazon.com, finance.yahoo.com, reddit.com; "
                            "in front: Wikipedia, the free encyclopedia"),
             QStringLiteral("PASS Every tab shows its site's icon: 5 of 5"),
             QStringLiteral("PASS No focus rings in the cover: none can draw one"),
             QStringLiteral("PASS Honeycomb asks first: check asked 1x, still hidden"),
             QStringLiteral("PASS K without Command does nothing: check asked 0x"),
             QStringLiteral("PASS Failed check keeps it hidden: only the cover is showing"),
             QStringLiteral("PASS Command-K brings it back: main showing, cover gone, Dock icon back"),
             QStringLiteral("PASS No updater in a demo: not started"),
         })
        EXPECT_TRUE(ran.lines.contains(line)) << line.toStdString() << "\nin\n" << output;
    EXPECT_EQ(ran.lines.value(ran.lines.size() - 1), QStringLiteral("ALL PASS")) << output;
    EXPECT_EQ(ran.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, HideCheckBrowserChild, ::testing::ValuesIn(programScreens),
                         [](const ::testing::TestParamInfo<ProgramScreen> &info) { return std::string(info.param.name); });

TEST(HideCheckRunChild, WithQuickHideTurnedOffThereIsNoCoverToCheck)
{
    const QString config = configFolder("off");
    Defaults settings(config + QStringLiteral("/quillory/com.pemvar.quillory.plist"));
    ASSERT_TRUE(settings.set(QStringLiteral("hide.enabled"), false));
    const Ran ran = runProgram({QStringLiteral("--demo"), QStringLiteral("--hide-check"), QStringLiteral("--cover"), QStringLiteral("calculator")},
                               config, ProgramDisplay(programScreens[0]));
    EXPECT_EQ(ran.lines, QStringList{QStringLiteral("FAIL no cover window")});
    EXPECT_EQ(ran.status, 1);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
