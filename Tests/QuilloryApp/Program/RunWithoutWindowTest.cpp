/*
 * Runs the built quillory program as a child process without a window and judges it from outside,
 * by its output lines, exit code, lock and files. SetUp gives each test fresh folders, start
 * launches the program in them, firstLine waits for its status line, and stop ends it and returns
 * its exit code. The tests wait for that line before they look at the lock or the files, since it
 * shows that the program is up. Paths in the tests rest on the folder names SetUp derives from the
 * variables.
 */
#include "Agent/InstanceLock.h"
#include "Support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Generous for a start on a loaded machine; every wait is bounded by it.
constexpr int waitLimit = 60000;

// The built quillory program run with a home and XDG folders of its own and no session bus,
// so no keyring can be reached.
class RunWithoutWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Named after the test, so tests do not share folders, and emptied first so that nothing
        // from an earlier run is found.
        root = TestMain::scratch() + QStringLiteral("/run-") + QString::fromLatin1(info->name());
        QDir(root).removeRecursively();
        environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            // The variable's name in lower case is the folder's: XDG_DATA_HOME becomes
            // root/xdg_data_home, which support() spells out again.
            const QString folder = root + QLatin1Char('/') + QString::fromLatin1(name).toLower();
            ASSERT_TRUE(QDir().mkpath(folder));
            // The XDG standard asks for a runtime folder that only its owner can use; the other
            // folders get the same permissions.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            environment.insert(QString::fromLatin1(name), folder);
        }
    }

    std::unique_ptr<QProcess> start(const QStringList &arguments) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"), arguments);
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. The
        // caller gets a process object even when the start failed.
        EXPECT_TRUE(process->waitForStarted(waitLimit));
        return process;
    }

    // The first line on standard output, or "" when none came in time.
    static QString firstLine(QProcess &process)
    {
        // Output may arrive in pieces, so it waits until a whole line is there; each piece starts
        // the limit anew. The line keeps its newline, which is why the expected texts end in one.
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(waitLimit))
                return QString();
        }
        return QString::fromUtf8(process.readLine());
    }

    // Asks the program to end and returns its exit code, or -1 when it had to be killed or died
    // from a signal. A result of 0 therefore shows that it handled the request and left by itself.
    static int stop(QProcess &process)
    {
        process.terminate();
        if (!process.waitForFinished(waitLimit)) {
            process.kill();
            process.waitForFinished(waitLimit);
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString support() const { return root + QStringLiteral("/xdg_data_home/Quillory"); }

    QString root;
    QProcessEnvironment environment;
};

// The file's inode number, or 0 when it cannot be read. Writing in place keeps the number, while a
// file put in its place has its own.
ino_t inode(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(RunWithoutWindow, ADemoRunHoldsItsLockUntilItIsTerminated)
{
    const auto first = start({QStringLiteral("--demo")});
    EXPECT_EQ(firstLine(*first), QStringLiteral("quillory: running without a window (demo): page Home, 30 apps connected, 126 items\n"));
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(InstanceLock::isHeld(support()));
    const QString demoIndex = support() + QStringLiteral("/demo.db");
    const ino_t before = inode(demoIndex);
    // Without this, a file absent both before and after would compare as equal below.
    ASSERT_NE(before, 0u);

    // It gets the same environment, hence the same support folder and lock as the first.
    const auto second = start({QStringLiteral("--demo")});
    ASSERT_TRUE(second->waitForFinished(waitLimit));
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(second->readAllStandardError()), QStringLiteral("quillory: Quillory is already running.\n"));
    EXPECT_EQ(inode(demoIndex), before) << "the running instance's index was left alone";

    EXPECT_EQ(stop(*first), 0);
    EXPECT_FALSE(InstanceLock::isHeld(support()));
}

TEST_F(RunWithoutWindow, ADemoRunTouchesNoneOfTheUsersThings)
{
    // The user's index, another app's store and a platform store, each with bytes of its own.
    const QStringList planted{support() + QStringLiteral("/index.db"),
                              root + QStringLiteral("/home/Library/Group Containers/group.com.apple.notes/NoteStore.sqlite"),
                              root + QStringLiteral("/xdg_data_home/quillory-platform/events.sqlite")};
    QHash<QString, QByteArray> before;
    for (const QString &path : planted) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The path is part of the bytes, so the planted files all differ and one copied over
        // another would show.
        const QByteArray bytes = "the user's own " + path.toUtf8();
        file.write(bytes);
        before.insert(path, bytes);
    }

    const auto run = start({QStringLiteral("--demo")});
    EXPECT_TRUE(firstLine(*run).startsWith(QStringLiteral("quillory: running without a window (demo): page Home, 30 apps connected, ")));
    EXPECT_EQ(stop(*run), 0);

    // Compared after the program has ended, so that writes on its way out count too.
    for (const QString &path : planted) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(file.readAll(), before.value(path)) << path.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/xdg_config_home/quillory"))) << "no defaults file";
    const QDir demoFiles(root + QStringLiteral("/xdg_runtime_dir/quillory/quillory-demo/files"));
    EXPECT_EQ(demoFiles.entryList(QDir::Files).size(), 8);
}

TEST_F(RunWithoutWindow, WithoutAKeyringItRunsOnATemporaryIndexThatItRemoves)
{
    const auto run = start({QStringLiteral("--view"), QStringLiteral("today"), QStringLiteral("--search"), QStringLiteral("abc")});
    EXPECT_EQ(firstLine(*run), QStringLiteral("quillory: running without a window: page Search \u201Cabc\u201D, 0 apps connected, 0 items\n"));
    const QDir temporary(root + QStringLiteral("/xdg_runtime_dir/quillory"));
    // Checked while the program runs; the wider pattern after the stop also covers files SQLite
    // keeps beside a database, such as one ending in -wal.
    EXPECT_EQ(temporary.entryList({QStringLiteral("quillory-*.db")}, QDir::Files).size(), 1);
    EXPECT_EQ(stop(*run), 0);
    const QString errors = QString::fromUtf8(run->readAllStandardError());
    // The message must begin a line, but other messages may come before it.
    EXPECT_TRUE(errors.contains(QStringLiteral("\nquillory: problem: Quillory could not open its index (")) ||
                errors.startsWith(QStringLiteral("quillory: problem: Quillory could not open its index (")))
        << errors.toStdString();
    EXPECT_TRUE(temporary.entryList({QStringLiteral("quillory-*")}, QDir::Files).isEmpty());
}

} // namespace
