// The login item as an autostart entry in a scratch config folder: the entry the desktop starts,
// turning it off, an entry the user hid, an autostart folder that cannot be made, and the quoting
// of the program's path.
#include "DesktopEntry.h"
#include "LoginItem.h"
#include "ScopedEnv.h"
#include "TestMain.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

class LoginItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = TestMain::scratch() + QStringLiteral("/login-") + QString::fromLatin1(info->name());
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/config")));
        config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", folder + QStringLiteral("/config"));
    }

    QString entryPath() const { return folder + QStringLiteral("/config/autostart/com.pemvar.quillory.desktop"); }

    void write(const QString &path, const QByteArray &bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QString folder;
    std::unique_ptr<ScopedEnv> config;
};

} // namespace

TEST_F(LoginItemTest, OnWritesAnEntryTheDesktopStartsOffRemovesIt)
{
    // A program whose path needs quoting: blanks, quotes, a dollar sign and a backslash. (GLib
    // looks for the program before it reads the field codes, so a percent sign is left to the
    // quoting table below.)
    const QString programFolder = folder + QStringLiteral("/my \"apps\" $HOME \\ here");
    ASSERT_TRUE(QDir().mkpath(programFolder));
    const QString program = programFolder + QStringLiteral("/quillory");
    const QString started = folder + QStringLiteral("/started");
    write(program, "#!/bin/sh\nprintf '%s' \"$0\" > '" + QFile::encodeName(started) + "'\n");
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    AutostartItem item({}, program);
    EXPECT_EQ(item.path(), entryPath());
    EXPECT_FALSE(item.enabled());
    EXPECT_EQ(item.setEnabled(true), std::nullopt);
    EXPECT_TRUE(item.enabled());
    EXPECT_EQ(QFileInfo(entryPath()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup), QFile::Permissions());

    // The desktop's own launcher reads the entry and starts that very program.
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    ASSERT_FALSE(gio.isEmpty()) << "gio is needed (Debian: libglib2.0-bin; scripts/setup installs it)";
    QProcess launch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    launch.setProcessEnvironment(environment);
    launch.setProcessChannelMode(QProcess::MergedChannels);
    launch.start(gio, {QStringLiteral("launch"), entryPath()});
    ASSERT_TRUE(launch.waitForFinished(30000));
    const QDeadlineTimer deadline(30000);
    while (!QFileInfo::exists(started) && !deadline.hasExpired())
        QThread::msleep(50);
    QFile output(started);
    ASSERT_TRUE(output.open(QIODevice::ReadOnly)) << launch.readAll().toStdString();
    EXPECT_EQ(QFile::decodeName(output.readAll()), program);

    EXPECT_EQ(item.setEnabled(false), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(entryPath()));
    EXPECT_FALSE(item.enabled());
    EXPECT_EQ(item.setEnabled(false), std::nullopt) << "nothing to remove is no failure";
}

TEST_F(LoginItemTest, AnEntryTheUserHidIsOffUntilTurnedOnAgain)
{
    AutostartItem item({}, QStringLiteral("/usr/bin/quillory"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/config/autostart")));
    const struct {
        const char *what;
        QByteArray entry;
        bool enabled;
    } cases[] = {
        {"hidden", "[Desktop Entry]\nType=Application\nExec=quillory\nHidden=true\n", false},
        {"hidden false", "[Desktop Entry]\nType=Application\nExec=quillory\nHidden=false\n", true},
        {"hidden in another group", "[Desktop Entry]\nExec=quillory\n[Desktop Action x]\nHidden=true\n", true},
    };
    for (const auto &each : cases) {
        write(entryPath(), each.entry);
        EXPECT_EQ(item.enabled(), each.enabled) << each.what;
    }

    // Turning on again writes the entry afresh, so the user's Hidden goes.
    write(entryPath(), cases[0].entry);
    EXPECT_EQ(item.setEnabled(true), std::nullopt);
    EXPECT_TRUE(item.enabled());
}

TEST_F(LoginItemTest, AnAutostartThatIsAFileFails)
{
    write(folder + QStringLiteral("/config/autostart"), "not a folder");
    AutostartItem item({}, QStringLiteral("/usr/bin/quillory"));
    EXPECT_TRUE(item.setEnabled(true));
    EXPECT_FALSE(item.enabled());
}

TEST(DesktopEntryTest, ExecArgumentsAreQuotedAsTheFormatAsks)
{
    const struct {
        QString argument;
        QString written;
    } cases[] = {
        {QStringLiteral("/usr/bin/quillory"), QStringLiteral("/usr/bin/quillory")},
        {QStringLiteral("/opt/my apps/quillory"), QStringLiteral("\"/opt/my apps/quillory\"")},
        {QStringLiteral("/a\"b`c$d\\e"), QStringLiteral("\"/a\\\"b\\`c\\$d\\\\e\"")},
        {QStringLiteral("/x/100%"), QStringLiteral("/x/100%%")},
        // A reader trims these from the line's end: only quotes keep them.
        {QStringLiteral("/x/quillory\f"), QStringLiteral("\"/x/quillory\f\"")},
        {QString::fromUtf8("/x/quillory\u00A0"), QString::fromUtf8("\"/x/quillory\u00A0\"")},
        {QString(), QStringLiteral("\"\"")},
    };
    for (const auto &each : cases)
        EXPECT_EQ(DesktopEntry::execArgument(each.argument), each.written) << each.argument.toStdString();
    EXPECT_EQ(DesktopEntry::escape(QStringLiteral("a\\b\nc")), QStringLiteral("a\\\\b\\nc"));
    EXPECT_EQ(DesktopEntry::unescape(DesktopEntry::escape(QStringLiteral("a\\b\nc\td"))), QStringLiteral("a\\b\nc\td"));
}

} // namespace QUILLORY_UNITY_ID
