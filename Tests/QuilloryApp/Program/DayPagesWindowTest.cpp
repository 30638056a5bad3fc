// The day pages in real windows: the built quillory program on an X server of the test's own,
// each page photographed from the screen into the build's screenshots folder.
#include "QuilloryApp/Program/ScreenTools.h"
#include "QuilloryApp/Support/Screenshot.h"
#include "Support/TestLoop.h"
#include "Support/TestMain.h"
#include "Support/Xvfb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Milliseconds, given separately to the start, the drawing and each wait for the end, so one page
// can take several times this.
constexpr int waitLimit = 60000;

} // namespace

TEST(DayPagesWindow, TodayTomorrowAndComingUpInRealWindows)
{
    ASSERT_TRUE(Screenshot::canShootScreens());
    const struct {
        const char *name;
        QStringList arguments;
    } pages[] = {
        {"today-window", {QStringLiteral("--view"), QStringLiteral("today")}},
        {"tomorrow-window", {QStringLiteral("--view"), QStringLiteral("tomorrow")}},
        {"coming-up-window", {QStringLiteral("--view"), QStringLiteral("comingup")}},
        {"today-stacked-window", {QStringLiteral("--view"), QStringLiteral("today"), QStringLiteral("--size"), QStringLiteral("900x700")}},
    };
    // Each page gets its own server, folder and process, so nothing drawn or saved for one page
    // shows in the next. A failed ASSERT leaves the whole test and skips the remaining pages; the
    // EXPECT on drawing lets them go on.
    for (const auto &page : pages) {
        SCOPED_TRACE(page.name);
        // Declared before the process, so it is destroyed after it: the display outlasts the
        // program on early returns too.
        Xvfb x;
        ASSERT_TRUE(x.problem.isEmpty()) << qPrintable(x.problem);
        const QString root = TestMain::scratch() + QStringLiteral("/days-window-") + QLatin1StringView(page.name);
        QDir(root).removeRecursively();
        const QProcessEnvironment environment = ScreenTools::onScreen(root, x.display);

        QProcess run;
        run.setProcessEnvironment(environment);
        // Errors join the normal output, so the readAll in the failure message below shows both.
        run.setProcessChannelMode(QProcess::MergedChannels);
        // The last page, for example, runs as quillory --demo --view today --size 900x700.
        run.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"), QStringList{QStringLiteral("--demo")} + page.arguments);
        ASSERT_TRUE(run.waitForStarted(waitLimit));

        // The window is up once the screen holds more than the server's plain background.
        const QString file = Screenshot::path(QString::fromLatin1(page.name));
        const QDeadlineTimer deadline(waitLimit);
        bool drawn = false;
        while (!drawn && !deadline.hasExpired() && run.state() == QProcess::Running) {
            // Serves as the pause between looks, about one a second, and returns early if the
            // program ends, which then stops the loop.
            run.waitForFinished(1000);
            drawn = Screenshot::colours(Screenshot::screen(x.display, file), 64) >= 64;
        }
        EXPECT_TRUE(drawn) << run.readAll().toStdString();
        run.terminate();
        // A program that ignores the polite request for a minute is killed, so none is left
        // running when its server goes.
        if (!run.waitForFinished(waitLimit)) {
            run.kill();
            run.waitForFinished(waitLimit);
        }
    }
}

} // namespace QUILLORY_UNITY_ID
