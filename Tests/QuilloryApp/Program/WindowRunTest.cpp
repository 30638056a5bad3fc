#include "Agent/InstanceLock.h"
#include "PrivateBus.h"
#include "QuilloryApp/Support/Screenshot.h"
#include "Support/ScratchHome.h"
#include "Support/TestLoop.h"
#include "Support/TestMain.h"
#include "Support/TreeListing.h"
#include "Support/Xvfb.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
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

// A zone in which it is now the afternoon. The demo dates its rows of today at most a while
// before the moment of the run, so around midnight the Stream's order, which the clicks of these
// tests rely on, is another.
QString afternoonZone()
{
    const int hour = QDateTime::currentDateTimeUtc().time().hour();
    int east = 16 - hour;
    if (east > 12)
        east -= 24;
    if (east == 0)
        return QStringLiteral("Etc/UTC");
    // The Etc zones count the other way round.
    return QStringLiteral("Etc/GMT") + QLatin1Char(east > 0 ? '-' : '+') + QString::number(std::abs(east));
}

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
        // Not merely unset: without an address the bus library starts a bus of its own on the X
        // server a test gives, and with it a keyring whose first store a run outside the demo
        // waits on for ever, before its window shows and deaf to SIGTERM.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TZ"), afternoonZone());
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

    // Runs the program on that X server and session bus.
    void showOn(const Xvfb &x, const PrivateBus &bus)
    {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), x.display);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);
    }

    // A demo run on the test's own X server and bus whose tray item has registered with a tray
    // host there; activate() is the host's click on the item at a point of the screen.
    struct Tray {
        Xvfb x;
        PrivateBus bus;
        QDBusConnection host = bus.connect(QStringLiteral("watcher"));
        FakeWatcher watcher;
        std::unique_ptr<QProcess> run;
        QString item;
        QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));

        bool activate(QPoint at = {})
        {
            QDBusInterface sni(item, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"), host);
            return sni.call(QStringLiteral("Activate"), at.x(), at.y()).type() != QDBusMessage::ErrorMessage;
        }
    };
    void startTray(Tray &tray)
    {
        ASSERT_TRUE(tray.x.problem.isEmpty()) << qPrintable(tray.x.problem);
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty()) << "xwininfo is needed (Debian: x11-utils)";
        ASSERT_FALSE(tray.xdotool.isEmpty()) << "xdotool is needed (scripts/setup installs it)";
        ASSERT_TRUE(tray.bus.problem.isEmpty()) << qPrintable(tray.bus.problem);
        ASSERT_TRUE(tray.host.registerObject(QStringLiteral("/StatusNotifierWatcher"), &tray.watcher,
                                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(tray.host.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        showOn(tray.x, tray.bus);
        tray.run = start({QStringLiteral("--demo")});
        ASSERT_TRUE(TestLoop::until([&] { return tray.watcher.items.size() == 1; }, waitLimit)) << tray.run->readAllStandardError().toStdString();
        // Registered as "service/path" or as the service alone.
        tray.item = tray.watcher.items.constFirst().section(QLatin1Char('/'), 0, 0);
    }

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

TEST_F(WindowRun, AskedForItsFirstPaintARunReportsTheMomentOnTheMonotonicClockAndEnds)
{
    const auto monotonicMs = [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
    };
    environment.insert(QStringLiteral("QUILLORY_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    const double before = monotonicMs();
    const auto run = start({QStringLiteral("--demo")});
    ASSERT_TRUE(run->waitForFinished(waitLimit)) << "the run did not end after its first paint";
    const double after = monotonicMs();
    EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(run->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList reports = lines.filter(QRegularExpression(QStringLiteral("^first paint ")));
    ASSERT_EQ(reports.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    bool number = false;
    const double painted = reports.constFirst().mid(12).toDouble(&number);
    ASSERT_TRUE(number) << reports.constFirst().toStdString();
    EXPECT_GT(painted, before);
    EXPECT_LT(painted, after);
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
    showOn(x, bus);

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
    showOn(x, bus);
    const auto run = start({QStringLiteral("--demo")});
    ASSERT_TRUE(TestLoop::until([&] { return look.interface()->isServiceRegistered(QStringLiteral("com.pemvar.quillory")).value(); }, waitLimit));
    QThread::msleep(1500);
    const QStringList names = look.interface()->registeredServiceNames().value();
    for (const QString &name : names)
        EXPECT_FALSE(name.startsWith(QStringLiteral("org.kde.StatusNotifierItem"))) << qPrintable(name);
    EXPECT_EQ(stop(*run), 0);
}


// Runs a helper program to its end within the limit; its output, or none when it failed.
std::optional<QString> tool(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAll()).trimmed();
}

// Whether a picture of the screen shows a drawn window, not an empty screen: more than 50
// colours, counting every fourth pixel across and down.
bool drawn(const QImage &picture)
{
    return !picture.isNull() && Screenshot::colours(picture, 51, 4) > 50;
}

TEST_F(WindowRun, TheAddShortcutOnTodayFoldsOutTheDropDown)
{
    Xvfb x;
    ASSERT_TRUE(x.problem.isEmpty()) << qPrintable(x.problem);
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is needed (scripts/setup installs it)";
    ASSERT_TRUE(Screenshot::canShootScreens());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), x.display);
    const auto run = start({QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("today")});

    QString window;
    ASSERT_TRUE(runningUntil(*run, [&] {
        window = tool(xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Quillory$")},
                      environment)
                     .value_or(QString())
                     .section(QLatin1Char('\n'), 0, 0);
        return !window.isEmpty();
    })) << run->readAllStandardError().toStdString();
    const auto grab = [&](const QString &path) { return Screenshot::screen(x.display, path); };
    // The window settles (its first pages and pictures) before the picture to compare with.
    QThread::msleep(1500);
    const QImage before = grab(root + QStringLiteral("/before.png"));
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(tool(xdotool, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, environment));
    ASSERT_TRUE(tool(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+n")}, environment));

    const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(shots);
    const QString picture = shots + QStringLiteral("/addline-shortcut-today.png");
    QImage after;
    EXPECT_TRUE(runningUntil(*run, [&] {
        after = grab(picture);
        return !after.isNull() && after != before;
    })) << "the drop-down showed no change on the screen";
    EXPECT_EQ(stop(*run), 0);
}

// A picture of the demo run's Plans page on a real X server, taken from outside with
// ImageMagick's import, into the screenshots folder beside the test program.
TEST_F(WindowRun, APictureOfTheDemoPlansPage)
{
    Xvfb x;
    ASSERT_TRUE(x.problem.isEmpty()) << qPrintable(x.problem);
    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << qPrintable(bus.problem);
    QDBusConnection look = bus.connect(QStringLiteral("look"));
    showOn(x, bus);
    const auto run = start({QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("plans")});
    ASSERT_TRUE(runningUntil(*run, [&] { return look.interface()->isServiceRegistered(QStringLiteral("com.pemvar.quillory")).value(); }));
    ASSERT_TRUE(Screenshot::canShootScreens());
    // The window is drawn in the turns after the name is taken: the screen is taken until it
    // shows a drawn window.
    const QString path = Screenshot::path(QStringLiteral("plans-window"));
    EXPECT_TRUE(runningUntil(*run, [&] { return drawn(Screenshot::screen(x.display, path)); })) << "the page was not drawn";
    EXPECT_EQ(stop(*run), 0);
}

// The frames of the viewable top-level windows of that width on the X server, as xwininfo
// reads them.
QList<QRect> viewable(int width, const QProcessEnvironment &environment)
{
    const QString xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
    QList<QRect> found;
    const QString tree = tool(xwininfo, {QStringLiteral("-root"), QStringLiteral("-children")}, environment).value_or(QString());
    static const QRegularExpression child(QStringLiteral("^\\s*(0x[0-9a-f]+) .*\\s(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s"));
    for (const QString &line : tree.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = child.match(line);
        if (!match.hasMatch() || match.captured(2).toInt() != width)
            continue;
        const QString info = tool(xwininfo, {QStringLiteral("-id"), match.captured(1)}, environment).value_or(QString());
        if (!info.contains(QStringLiteral("Map State: IsViewable")))
            continue;
        const auto field = [&](const char *name) {
            static const QString pattern = QStringLiteral("%1:\\s*(-?\\d+)");
            return QRegularExpression(pattern.arg(QString::fromLatin1(name))).match(info).captured(1).toInt();
        };
        // Corner and size from the one geometry reply: the absolute corner comes from a second
        // request, and a window moved and resized between the two would read as a mix of both.
        // With no window manager a top-level window's parent is the root, so its relative corner
        // is its place on the screen.
        found.append(QRect(field("Relative upper-left X"), field("Relative upper-left Y"), field("Width"), field("Height")));
    }
    return found;
}

TEST_F(WindowRun, TrayActivatingTheItemTogglesThePanelInsideTheScreen)
{
    Tray tray;
    ASSERT_NO_FATAL_FAILURE(startTray(tray));
    const QRect screen(0, 0, 1600, 1000);
    const auto panelInside = [&] {
        const QList<QRect> frames = viewable(340, environment);
        return frames.size() == 1 && screen.contains(frames.constFirst());
    };

    ASSERT_TRUE(tray.activate());
    EXPECT_TRUE(runningUntil(*tray.run, panelInside)) << "no 340 px panel inside the screen";
    ASSERT_TRUE(tray.activate());
    EXPECT_TRUE(runningUntil(*tray.run, [&] { return viewable(340, environment).isEmpty(); })) << "the panel stayed";

    // Alt held as it opens: the private face, in the same place.
    ASSERT_TRUE(tool(tray.xdotool, {QStringLiteral("keydown"), QStringLiteral("alt")}, environment));
    ASSERT_TRUE(tray.activate());
    EXPECT_TRUE(runningUntil(*tray.run, panelInside)) << "no panel with Alt held";
    tool(tray.xdotool, {QStringLiteral("keyup"), QStringLiteral("alt")}, environment);
    EXPECT_EQ(stop(*tray.run), 0);
}

TEST_F(WindowRun, TrayThePanelStandsWhereTheTrayHostSaysTheItemIsAndKeepsThatEdgeAsItTurnsPrivate)
{
    Tray tray;
    ASSERT_NO_FATAL_FAILURE(startTray(tray));
    // A tray at the foot of the screen's right side; the pointer is far from it.
    const QPoint at(1500, 985);
    ASSERT_TRUE(tool(tray.xdotool, {QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100")}, environment));
    const auto panel = [&]() -> std::optional<QRect> {
        const QList<QRect> frames = viewable(340, environment);
        return frames.size() == 1 ? std::optional(frames.constFirst()) : std::nullopt;
    };
    // Above the item, its bottom edge on the item's point, kept 4 inside the screen's right edge.
    const auto atTheTray = [&](const QRect &frame) { return frame.bottom() + 1 == at.y() && frame.right() + 1 == 1600 - 4; };

    std::optional<QRect> shown;
    ASSERT_TRUE(tray.activate(at));
    EXPECT_TRUE(runningUntil(*tray.run, [&] { return (shown = panel()) && atTheTray(*shown); }))
        << "the panel stands at " << (shown ? shown->x() : -1) << "," << (shown ? shown->y() : -1) << " "
        << (shown ? shown->width() : 0) << "x" << (shown ? shown->height() : 0);
    ASSERT_TRUE(tray.activate(at));
    EXPECT_TRUE(runningUntil(*tray.run, [&] { return !panel(); })) << "the panel stayed";

    // Alt held as it opens: the private face, at the same edge, as soon as it shows and after.
    ASSERT_TRUE(tool(tray.xdotool, {QStringLiteral("keydown"), QStringLiteral("alt")}, environment));
    ASSERT_TRUE(tray.activate(at));
    QList<QRect> seen;
    const QDeadlineTimer watching(4000);
    while (!watching.hasExpired() && tray.run->state() == QProcess::Running) {
        if (const std::optional<QRect> frame = panel(); frame && (seen.isEmpty() || seen.constLast() != *frame))
            seen.append(*frame);
        tray.run->waitForFinished(20);
    }
    tool(tray.xdotool, {QStringLiteral("keyup"), QStringLiteral("alt")}, environment);
    ASSERT_FALSE(seen.isEmpty()) << "no panel with Alt held";
    for (const QRect &frame : std::as_const(seen))
        EXPECT_TRUE(atTheTray(frame)) << "the panel stood at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_EQ(stop(*tray.run), 0);
}

// Pictures of the panel card in the real program: the demo's panel, its private face, and the
// panel outside demo runs, into the screenshots folder beside the test program.
TEST_F(WindowRun, PicturesOfThePanelCard)
{
    ASSERT_TRUE(Screenshot::canShootScreens());
    const struct {
        QStringList arguments;
        const char *picture;
    } runs[] = {
        {{QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("panel")}, "panel-demo"},
        {{QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("private")}, "panel-private-demo"},
        {{QStringLiteral("--view"), QStringLiteral("panel")}, "panel"},
    };
    for (const auto &shown : runs) {
        SCOPED_TRACE(shown.picture);
        Xvfb x;
        ASSERT_TRUE(x.problem.isEmpty()) << qPrintable(x.problem);
        // A home of its own for each run: one taken away under a later run leaves it without its
        // runtime and cache folders, slower to draw and with its files in the shared /tmp.
        environment = homeInto(root + QLatin1Char('/') + QLatin1StringView(shown.picture), environment);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), x.display);
        const auto run = start(shown.arguments);
        EXPECT_TRUE(runningUntil(*run, [&] { return !viewable(1200, environment).isEmpty(); }))
            << run->readAllStandardError().toStdString() << "\nXvfb on " << x.display.toStdString() << ": " << x.messages().toStdString();
        // The card is drawn in the turns after the window maps: the screen is taken until it
        // shows more than a plain fill.
        const QString path = Screenshot::path(QString::fromLatin1(shown.picture));
        EXPECT_TRUE(runningUntil(*run, [&] { return drawn(Screenshot::screen(x.display, path)); })) << "the card was not drawn";
        EXPECT_EQ(stop(*run), 0);
    }
}

// A whole demo run as a person would make it: the Stream, a chat opened in the detail pane, the
// photo of its file strip in the preview, then the tray panel. The cache folder holds what the
// desktop keeps there, pictures of the demo's own files among it, and is left byte for byte.
TEST_F(WindowRun, AWholeDemoRunThroughTheStreamAndThePanelsLeavesTheCacheAsItWas)
{
    Xvfb x;
    ASSERT_TRUE(x.problem.isEmpty()) << qPrintable(x.problem);
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is needed (scripts/setup installs it)";
    ASSERT_TRUE(Screenshot::canShootScreens());
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty()) << "xwininfo is needed (Debian: x11-utils)";
    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << qPrintable(bus.problem);
    QDBusConnection host = bus.connect(QStringLiteral("watcher"));
    FakeWatcher watcher;
    ASSERT_TRUE(host.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(host.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    showOn(x, bus);

    const QString cache = root + QStringLiteral("/cache");
    const auto plant = [&](const QString &name, const QByteArray &bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(cache + name).absolutePath()));
        QFile file(cache + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The desktop's pictures of the chat's photo, stamped for an older file, and a failed one.
    const QString photo = root + QStringLiteral("/runtime/quillory/quillory-demo/files/IMG_2050.jpg");
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(photo).toEncoded());
    QImage stamped(128, 96, QImage::Format_RGB32);
    stamped.fill(Qt::darkCyan);
    stamped.setText(QStringLiteral("Thumb::URI"), uri);
    stamped.setText(QStringLiteral("Thumb::MTime"), QStringLiteral("1000000000"));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(stamped.save(&buffer, "PNG"));
    const QString name = QString::fromLatin1(QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex()) + QStringLiteral(".png");
    for (const char *size : {"normal", "large", "x-large"})
        plant(QStringLiteral("/thumbnails/") + QLatin1StringView(size) + QLatin1Char('/') + name, png);
    plant(QStringLiteral("/thumbnails/fail/gnome-thumbnail-factory/") + name, png);
    plant(QStringLiteral("/fontconfig/another-programs.cache-8"), "kept as it is");
    const QMap<QString, QByteArray> before = treeContents(cache);

    const auto run = start({QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("stream")});
    // Every wait serves this process's loop: the watcher answers the item's calls in it.
    const auto serving = [&](const std::function<bool()> &condition) {
        return TestLoop::until([&] { return run->state() != QProcess::Running || condition(); }, waitLimit) &&
               run->state() == QProcess::Running;
    };
    QString window;
    ASSERT_TRUE(serving([&] {
        window = tool(xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Quillory$")},
                      environment)
                     .value_or(QString())
                     .section(QLatin1Char('\n'), 0, 0);
        return !window.isEmpty();
    })) << run->readAllStandardError().toStdString();
    // The places clicked below are those of the demo's Stream in a window of this size there.
    ASSERT_TRUE(tool(xdotool, {QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QStringLiteral("0"), QStringLiteral("0")}, environment));
    ASSERT_TRUE(tool(xdotool, {QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("1200"), QStringLiteral("780")}, environment));
    const QString screen = root + QStringLiteral("/screen.png");
    const auto grab = [&] { return Screenshot::screen(x.display, screen); };
    QImage shown;
    ASSERT_TRUE(serving([&] {
        shown = grab();
        return drawn(shown);
    })) << "the Stream was not drawn";

    // Dana's chat, the second card, with its photo in the pane's file strip.
    const auto click = [&](int left, int top) {
        return tool(xdotool, {QStringLiteral("mousemove"), QString::number(left), QString::number(top), QStringLiteral("click"), QStringLiteral("1")},
                    environment)
            .has_value();
    };
    ASSERT_TRUE(click(390, 330));
    EXPECT_TRUE(serving([&] {
        const QImage now = grab();
        return !now.isNull() && now != shown;
    })) << "the pane did not change";
    QString preview;
    ASSERT_TRUE(serving([&] {
        // The strip's tile, clicked again until the preview of its photo shows.
        click(878, 385);
        preview = tool(xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^IMG_[0-9]+\\.jpg$")},
                       environment)
                      .value_or(QString());
        return !preview.isEmpty();
    })) << "no preview of the chat's photo";

    // The tray item's panel.
    ASSERT_TRUE(serving([&] { return !watcher.items.isEmpty(); }));
    const QString item = watcher.items.constFirst().section(QLatin1Char('/'), 0, 0);
    QDBusInterface sni(item, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"), host);
    ASSERT_NE(sni.call(QStringLiteral("Activate"), 0, 0).type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(serving([&] { return !viewable(340, environment).isEmpty(); })) << "no tray panel";

    EXPECT_EQ(stop(*run), 0);
    EXPECT_EQ(treeContents(cache), before) << "nothing written, made or removed below the cache folder";
}

} // namespace
} // namespace QUILLORY_UNITY_ID

#include "WindowRunTest.moc"
