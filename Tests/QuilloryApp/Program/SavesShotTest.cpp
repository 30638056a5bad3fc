// A picture of the Saves page in the real program on an X server of the test's own: the demo's
// page as it opens, each app's block over its rows.
#include "Support/ScratchHome.h"
#include "Support/TestMain.h"
#include "Support/Xvfb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

constexpr int waitLimit = 60000;
// Long enough for the window to show and draw its page on a loaded machine.
constexpr int drawTime = 8000;

QString output(const QString &tool, const QStringList &arguments, const QProcessEnvironment &environment)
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

} // namespace

TEST(SavesShot, TheDemosSavesPage)
{
    const Xvfb x;
    ASSERT_TRUE(x.problem.isEmpty()) << x.problem.toStdString();
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is needed (scripts/setup installs it)";
    ASSERT_FALSE(import.isEmpty()) << "import is needed (Debian: imagemagick; scripts/setup installs it)";
    const QString root = TestMain::scratch() + QStringLiteral("/saves-shot");
    QDir(root).removeRecursively();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), x.display);
    environment = homeInto(root, environment);

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"),
                  {QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("saves")});
    ASSERT_TRUE(program.waitForStarted(waitLimit));
    const auto stop = qScopeGuard([&program] {
        program.terminate();
        if (!program.waitForFinished(waitLimit)) {
            program.kill();
            program.waitForFinished(waitLimit);
        }
    });
    QString window;
    const QDeadlineTimer deadline(waitLimit);
    while (window.isEmpty() && !deadline.hasExpired() && program.state() == QProcess::Running) {
        window = output(xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Quillory$")},
                        environment)
                     .section(QLatin1Char('\n'), 0, 0);
        program.waitForFinished(100);
    }
    ASSERT_FALSE(window.isEmpty()) << program.readAllStandardError().toStdString();
    output(xdotool, {QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("1300"), QStringLiteral("900")}, environment);
    QThread::msleep(drawTime);

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString picture = folder + QStringLiteral("/saves.png");
    QFile::remove(picture);
    output(import, {QStringLiteral("-display"), x.display, QStringLiteral("-window"), QStringLiteral("root"), picture}, environment);
    const QImage shot(picture);
    ASSERT_FALSE(shot.isNull()) << picture.toStdString();
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height() && colours.size() < 16; y += 7) {
        for (int x = 0; x < shot.width() && colours.size() < 16; x += 7)
            colours.insert(shot.pixel(x, y));
    }
    EXPECT_GE(colours.size(), 16) << "nothing was drawn";
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
}

} // namespace QUILLORY_UNITY_ID
