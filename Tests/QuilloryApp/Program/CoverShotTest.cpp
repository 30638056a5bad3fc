// The browser cover in the real program on an X server of the test's own, its five sites served
// by this process through the test proxy: a picture of the cover once every tab has its page and
// icon.
#include "QuilloryApp/Support/Screenshot.h"
#include "Support/CoverSites.h"
#include "Support/TestLoop.h"
#include "Support/Xvfb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

constexpr int waitLimit = 60000;

// The hosts of the five tabs.
const QStringList fiveHosts = {QStringLiteral("en.wikipedia.org"), QStringLiteral("www.google.com"), QStringLiteral("www.amazon.com"),
                               QStringLiteral("finance.yahoo.com"), QStringLiteral("www.reddit.com")};

void end(QProcess &program)
{
    program.terminate();
    if (!program.waitForFinished(waitLimit)) {
        program.kill();
        program.waitForFinished(waitLimit);
    }
}

TEST(CoverShot, TheLiveBrowserCoverShowsItsFiveSites)
{
    Xvfb x;
    ASSERT_TRUE(x.problem.isEmpty()) << x.problem.toStdString();
    // The program trusts the test authority and goes through the proxy from this process's
    // environment and HOME, which the sites have set.
    CoverSites &sites = CoverSites::shared();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("DISPLAY"), x.display);
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    if (::getuid() == 0)
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"),
                  {QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("hide"), QStringLiteral("--cover"),
                   QStringLiteral("browser"), QStringLiteral("--live")});
    ASSERT_TRUE(program.waitForStarted(waitLimit));
    const bool loaded = TestLoop::until([&] {
        for (const QString &host : fiveHosts) {
            if (!sites.paths(host).contains("/favicon.ico") || sites.paths(host).size() < 2)
                return false;
        }
        return program.state() == QProcess::Running;
    }, 3 * waitLimit);
    // Time to draw the last page and icon.
    TestLoop::until([] { return false; }, 3000);
    EXPECT_TRUE(loaded) << "the five sites were not all asked for";
    ASSERT_EQ(program.state(), QProcess::Running) << "the program ended";

    Screenshot::shootScreen(x.display, QStringLiteral("cover-browser-live"));
    end(program);

    for (const QString &host : sites.tunnels())
        EXPECT_TRUE(CoverSites::hosts().contains(host)) << qPrintable(host);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
