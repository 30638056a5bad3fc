// The day pages in real windows: the built quillory program on an X server of the test's own,
// each page photographed from the screen into the build's screenshots folder.
#include "Support/ScratchHome.h"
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

constexpr int waitLimit = 60000;

QString screenshots()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(path);
    return path;
}

// How many colours the picture holds, counted up to `enough`.
int colours(const QImage &picture, int enough)
{
    QSet<QRgb> seen;
    for (int y = 0; y < picture.height() && seen.size() < enough; y += 7) {
        for (int x = 0; x < picture.width() && seen.size() < enough; x += 7)
            seen.insert(picture.pixel(x, y));
    }
    return int(seen.size());
}

// Takes the whole screen into `file` with ImageMagick's import; answers whether it worked.
bool grab(const QString &display, const QString &file)
{
    QProcess import;
    import.setProcessChannelMode(QProcess::MergedChannels);
    import.start(QStandardPaths::findExecutable(QStringLiteral("import")),
                 {QStringLiteral("-display"), display, QStringLiteral("-window"), QStringLiteral("root"), file});
    if (!import.waitForFinished(20000)) {
        import.kill();
        import.waitForFinished(5000);
        return false;
    }
    return import.exitStatus() == QProcess::NormalExit && import.exitCode() == 0;
}

} // namespace

TEST(DayPagesWindow, TodayTomorrowAndComingUpInRealWindows)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) << "ImageMagick's import is needed (scripts/setup installs it)";
    const struct {
        const char *name;
        QStringList arguments;
    } pages[] = {
        {"today-window", {QStringLiteral("--view"), QStringLiteral("today")}},
        {"tomorrow-window", {QStringLiteral("--view"), QStringLiteral("tomorrow")}},
        {"coming-up-window", {QStringLiteral("--view"), QStringLiteral("comingup")}},
        {"today-stacked-window", {QStringLiteral("--view"), QStringLiteral("today"), QStringLiteral("--size"), QStringLiteral("900x700")}},
    };
    for (const auto &page : pages) {
        SCOPED_TRACE(page.name);
        Xvfb x;
        ASSERT_TRUE(x.problem.isEmpty()) << qPrintable(x.problem);
        const QString root = TestMain::scratch() + QStringLiteral("/days-window-") + QLatin1StringView(page.name);
        QDir(root).removeRecursively();
        QProcessEnvironment environment = homeInto(root, QProcessEnvironment::systemEnvironment());
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), x.display);

        QProcess run;
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"), QStringList{QStringLiteral("--demo")} + page.arguments);
        ASSERT_TRUE(run.waitForStarted(waitLimit));

        // The window is up once the screen holds more than the server's plain background.
        const QString file = screenshots() + QLatin1Char('/') + QLatin1StringView(page.name) + QStringLiteral(".png");
        QFile::remove(file);
        const QDeadlineTimer deadline(waitLimit);
        bool drawn = false;
        while (!drawn && !deadline.hasExpired() && run.state() == QProcess::Running) {
            run.waitForFinished(1000);
            drawn = grab(x.display, file) && colours(QImage(file), 64) >= 64;
        }
        EXPECT_TRUE(drawn) << run.readAll().toStdString();
        run.terminate();
        if (!run.waitForFinished(waitLimit)) {
            run.kill();
            run.waitForFinished(waitLimit);
        }
    }
}

} // namespace QUILLORY_UNITY_ID
