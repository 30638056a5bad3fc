#include "Agent/InstanceLock.h"
#include "PrivateBus.h"
#include "Support/ScratchHome.h"
#include "Support/TestLoop.h"
#include "Support/TestMain.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Generous for a start on a loaded machine; every wait is bounded by it.
constexpr int waitLimit = 60000;

// Plays the desktop's StatusNotifierWatcher: notes every item that registers.
class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return items; }
    QStringList items;

public slots:
    void RegisterStatusNotifierItem(const QString &service) { items.append(service); }
    void RegisterStatusNotifierHost(const QString &) {}
};

// An X server of the test's own.
class Xvfb {
public:
    Xvfb()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            problem = QStringLiteral("Xvfb is needed (Debian: xvfb; scripts/setup installs it)");
            return;
        }
        for (int number = 100 + int(::getpid() % 400); number < 1000; number += 7) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            display = QStringLiteral(":%1").arg(number);
            server.start(program, {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                                   QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!server.waitForStarted(5000))
                continue;
            if (TestLoop::until([&] { return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
                                             server.state() != QProcess::Running; }, 10000) &&
                server.state() == QProcess::Running)
                return;
        }
        problem = QStringLiteral("no Xvfb display could be started");
    }
    ~Xvfb()
    {
        server.terminate();
        if (!server.waitForFinished(5000)) {
            server.kill();
            server.waitForFinished(5000);
        }
    }
    QString display;
    QString problem;

private:
    QProcess server;
};

// The built quillory program run with a home and XDG folders of its own, on Qt's offscreen
// display and with no session bus (so no keyring can be reached) unless a test gives one.
class WindowRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = TestMain::scratch() + QStringLiteral("/run-") + QString::fromLatin1(info->name());
        QDir(root).removeRecursively();
        environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment = homeInto(root, environment);
    }

    std::unique_ptr<QProcess> start(const QStringList &arguments) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"), arguments);
        EXPECT_TRUE(process->waitForStarted(waitLimit));
        return process;
    }

    // Whether the condition came true while the process ran, within the limit.
    static bool runningUntil(QProcess &process, const std::function<bool()> &condition)
    {
        const QDeadlineTimer deadline(waitLimit);
        while (!condition()) {
            if (deadline.hasExpired() || process.state() != QProcess::Running)
                return false;
            process.waitForFinished(50);
        }
        return true;
    }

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

    QString support() const { return root + QStringLiteral("/data/Quillory"); }

    QString root;
    QProcessEnvironment environment;
};

ino_t inode(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(WindowRun, ADemoRunHoldsItsLockAndASecondStartWithoutABusSaysSo)
{
    const auto first = start({QStringLiteral("--demo")});
    const QString demoIndex = support() + QStringLiteral("/demo.db");
    ASSERT_TRUE(runningUntil(*first, [&] { return InstanceLock::isHeld(support()) && QFileInfo::exists(demoIndex); }));
    const ino_t before = inode(demoIndex);
    ASSERT_NE(before, 0u);

    const auto second = start({QStringLiteral("--demo")});
    ASSERT_TRUE(second->waitForFinished(waitLimit));
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(second->readAllStandardError()), QStringLiteral("quillory: Quillory is already running.\n"));
    EXPECT_EQ(inode(demoIndex), before) << "the running instance's index was left alone";

    EXPECT_EQ(stop(*first), 0);
    EXPECT_FALSE(InstanceLock::isHeld(support()));
}

TEST_F(WindowRun, ASecondStartOnTheSameBusHandsOverAndEndsWell)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << qPrintable(bus.problem);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);
    const auto first = start({QStringLiteral("--demo")});
    QDBusConnection watcher = bus.connect(QStringLiteral("watcher"));
    ASSERT_TRUE(runningUntil(*first, [&] {
        return watcher.interface()->isServiceRegistered(QStringLiteral("com.pemvar.quillory")).value();
    }));
    const auto second = start({QStringLiteral("--demo")});
    ASSERT_TRUE(second->waitForFinished(waitLimit));
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(stop(*first), 0);
}

TEST_F(WindowRun, WithoutADisplayAWindowRunSaysSoAndProbesStillRun)
{
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const auto run = start({QStringLiteral("--demo")});
    ASSERT_TRUE(run->waitForFinished(waitLimit));
    EXPECT_EQ(run->exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(run->readAllStandardError()),
              QStringLiteral("quillory: no display to open the window on (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset).\n"));
    EXPECT_FALSE(QFileInfo::exists(support() + QStringLiteral("/demo.db")));

    const auto probe = start({QStringLiteral("--probe")});
    ASSERT_TRUE(probe->waitForFinished(waitLimit));
    EXPECT_EQ(probe->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe->exitCode(), 0);
    EXPECT_FALSE(probe->readAllStandardOutput().isEmpty());
}

TEST_F(WindowRun, ADemoRunTouchesNoneOfTheUsersThings)
{
    // The user's index, another app's store and a platform store, each with bytes of its own.
    const QStringList planted{support() + QStringLiteral("/index.db"),
                              root + QStringLiteral("/home/Library/Group Containers/group.com.apple.notes/NoteStore.sqlite"),
                              root + QStringLiteral("/data/quillory-platform/events.sqlite")};
    QHash<QString, QByteArray> before;
    for (const QString &path : planted) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = "the user's own " + path.toUtf8();
        file.write(bytes);
        before.insert(path, bytes);
    }

    const QDir demoFiles(root + QStringLiteral("/runtime/quillory/quillory-demo/files"));
    const auto run = start({QStringLiteral("--demo")});
    EXPECT_TRUE(runningUntil(*run, [&] { return demoFiles.entryList(QDir::Files).size() == 8; }));
    EXPECT_EQ(stop(*run), 0);

    for (const QString &path : planted) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(file.readAll(), before.value(path)) << path.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/config/quillory"))) << "no defaults file";
}

TEST_F(WindowRun, WithoutAKeyringItRunsOnATemporaryIndexThatItRemoves)
{
    const QDir temporary(root + QStringLiteral("/runtime/quillory"));
    const auto run = start({QStringLiteral("--view"), QStringLiteral("today")});
    EXPECT_TRUE(runningUntil(*run, [&] { return temporary.entryList({QStringLiteral("quillory-*.db")}, QDir::Files).size() == 1; }));
    EXPECT_EQ(stop(*run), 0);
    EXPECT_TRUE(temporary.entryList({QStringLiteral("quillory-*")}, QDir::Files).isEmpty());
}

TEST_F(WindowRun, TrayTheItemRegistersLeavesWhileHiddenAndComesBackOnReveal)
{
    Xvfb x;
    ASSERT_TRUE(x.problem.isEmpty()) << qPrintable(x.problem);
    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << qPrintable(bus.problem);
    QDBusConnection host = bus.connect(QStringLiteral("watcher"));
    FakeWatcher watcher;
    ASSERT_TRUE(host.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(host.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), x.display);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);

    // The blank cover: the browser's would load its sites from the network.
    const auto first = start({QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("hide"), QStringLiteral("--cover"),
                              QStringLiteral("blank")});
    ASSERT_TRUE(TestLoop::until([&] { return watcher.items.size() == 1; }, waitLimit))
        << first->readAllStandardError().toStdString();
    const QString item = watcher.items.constFirst();
    // The hide stage hides a second after the window shows: the item leaves the bus.
    EXPECT_TRUE(TestLoop::until([&] { return !host.interface()->isServiceRegistered(item).value(); }, waitLimit));

    // A second start asks the first to show "main", which asks for the reveal (a demo run
    // verifies at once): the item comes back.
    const auto second = start({QStringLiteral("--demo")});
    EXPECT_TRUE(TestLoop::until([&] { return second->state() == QProcess::NotRunning; }, waitLimit));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(TestLoop::until([&] { return watcher.items.size() == 2; }, waitLimit));
    EXPECT_TRUE(TestLoop::until([&] { return host.interface()->isServiceRegistered(watcher.items.constLast()).value(); }, waitLimit));
    EXPECT_EQ(stop(*first), 0);
}

TEST_F(WindowRun, TrayWithoutAWatcherThereIsNoItem)
{
    Xvfb x;
    ASSERT_TRUE(x.problem.isEmpty()) << qPrintable(x.problem);
    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << qPrintable(bus.problem);
    QDBusConnection look = bus.connect(QStringLiteral("look"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), x.display);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);
    const auto run = start({QStringLiteral("--demo")});
    ASSERT_TRUE(TestLoop::until([&] { return look.interface()->isServiceRegistered(QStringLiteral("com.pemvar.quillory")).value(); }, waitLimit));
    QThread::msleep(1500);
    const QStringList names = look.interface()->registeredServiceNames().value();
    for (const QString &name : names)
        EXPECT_FALSE(name.startsWith(QStringLiteral("org.kde.StatusNotifierItem"))) << qPrintable(name);
    EXPECT_EQ(stop(*run), 0);
}

} // namespace
} // namespace QUILLORY_UNITY_ID

#include "WindowRunTest.moc"
