// Pictures of the Connections page in the real program on an X server of the test's own: the
// demo's page, and a Messages store that cannot be read waiting behind its switch in Settings.
#include "Defaults.h"
#include "QuilloryApp/Support/Screenshot.h"
#include "Support/ScratchHome.h"
#include "Support/TestLoop.h"
#include "Support/TestMain.h"
#include "Support/Xvfb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

constexpr int waitLimit = 60000;
// Long enough for the window to show and draw its page on a loaded machine.
constexpr int drawTime = 8000;

class ConnectionsShot : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.problem.isEmpty()) << x.problem.toStdString();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = TestMain::scratch() + QStringLiteral("/shot-") + QString::fromLatin1(info->name());
        QDir(root).removeRecursively();
        environment = QProcessEnvironment::systemEnvironment();
        // No session bus, and none started for the display either: no keyring is reached.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("DISPLAY"), x.display);
        environment = homeInto(root, environment);
    }

    // Runs the program (through `wrapper` when given) until its window has drawn, saves the
    // screen as <name>.png in the screenshots folder and ends the program.
    void shoot(const QStringList &command, const QString &name)
    {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(command.first(), command.mid(1));
        ASSERT_TRUE(program.waitForStarted(waitLimit));
        EXPECT_FALSE(program.waitForFinished(drawTime)) << "the program ended: " << program.readAllStandardError().toStdString();

        Screenshot::shootScreen(x.display, name);

        program.terminate();
        if (!program.waitForFinished(waitLimit)) {
            program.kill();
            program.waitForFinished(waitLimit);
        }
    }

    QString quillory() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"); }

    Xvfb x;
    QString root;
    QProcessEnvironment environment;
};

} // namespace

TEST_F(ConnectionsShot, TheDemosPage)
{
    shoot({quillory(), QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("connections")}, QStringLiteral("connections-demo"));
}

TEST_F(ConnectionsShot, AStoreThatCannotBeReadWaitsForItsSwitch)
{
    const QString store = root + QStringLiteral("/home/Library/Messages/chat.db");
    QDir().mkpath(QFileInfo(store).absolutePath());
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(file.setPermissions(QFileDevice::Permissions()));
    Defaults(environment.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/quillory/com.pemvar.quillory.plist"))
        .set(QStringLiteral("connect.waiting"), QStringList{QStringLiteral("messages")});
    // Without these capabilities a run as root reads a store of mode 000 as anyone would not.
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    ASSERT_FALSE(setpriv.isEmpty()) << "setpriv is needed (Debian: util-linux)";
    shoot({setpriv, QStringLiteral("--bounding-set=-dac_override,-dac_read_search"), quillory(), QStringLiteral("--view"),
           QStringLiteral("connections")},
          QStringLiteral("connections-disk-card"));
}

} // namespace QUILLORY_UNITY_ID
