// A picture of the demo's Photos page in the real program on an X server of the test's own: the
// favourites and the latest photos as grids of drawn pictures.
#include "Support/ScratchHome.h"
#include "Support/TestMain.h"
#include "Support/Xvfb.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

constexpr int waitLimit = 60000;
// Long enough for the window to show and draw its page on a loaded machine.
constexpr int drawTime = 8000;

TEST(PhotosShot, TheDemosPhotosPage)
{
    const Xvfb x;
    ASSERT_TRUE(x.problem.isEmpty()) << x.problem.toStdString();
    const QString importer = QStandardPaths::findExecutable(QStringLiteral("import"));
    ASSERT_FALSE(importer.isEmpty()) << "import is needed (Debian: imagemagick; scripts/setup installs it)";
    const QString root = TestMain::scratch() + QStringLiteral("/shot-photos");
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
                  {QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("photos")});
    ASSERT_TRUE(program.waitForStarted(waitLimit));
    EXPECT_FALSE(program.waitForFinished(drawTime)) << "the program ended: " << program.readAllStandardError().toStdString();

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    const QString picture = folder + QStringLiteral("/photos-demo.png");
    QFile::remove(picture);
    QProcess capture;
    capture.start(importer, {QStringLiteral("-display"), x.display, QStringLiteral("-window"), QStringLiteral("root"), picture});
    EXPECT_TRUE(capture.waitForFinished(waitLimit)) << "import did not end";
    EXPECT_EQ(capture.exitCode(), 0) << capture.readAllStandardError().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();

    program.terminate();
    if (!program.waitForFinished(waitLimit)) {
        program.kill();
        program.waitForFinished(waitLimit);
    }
    const QImage shot(picture);
    ASSERT_FALSE(shot.isNull()) << picture.toStdString();
    // The drawn photos are strong colours over a good part of the window; the page around them
    // is grey.
    qsizetype sampled = 0, strong = 0;
    for (int down = 0; down < shot.height(); down += 5) {
        for (int across = 0; across < shot.width(); across += 5, ++sampled)
            strong += QColor(shot.pixel(across, down)).hsvSaturation() > 128 ? 1 : 0;
    }
    EXPECT_GE(strong * 10, sampled) << "no photos drawn in " << picture.toStdString() << ": " << strong << " of " << sampled;
}

} // namespace

} // namespace QUILLORY_UNITY_ID
