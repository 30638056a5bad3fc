/*
 * Runs LinuxSystemEvents against a private D-Bus on which the tests play logind, a screen saver
 * and an unrelated program. The helper functions build the signals, a test sends them from one
 * connection, and signal spies count what comes out as willSleep or screenLocked. Each send is
 * followed by PrivateBus::settle before the counts are read, because delivery over the bus is
 * asynchronous. The last test covers missing buses and services, where next to nothing may be
 * printed.
 */
#include "SystemEvents.h"

#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

const QString managerPath = QStringLiteral("/org/freedesktop/login1");
// The fake manager gives this path as the process's own session, so only lock signals from this
// object may count.
const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_32");

// logind's manager as far as the app asks it: which session this process belongs to.
class FakeLogin1Manager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // Kept so that a test can wait for the question and then check which process it was about.
    QList<uint> asked;

public slots:
    // The slot's name is the D-Bus method name, and its return value is sent back as the reply.
    QDBusObjectPath GetSessionByPID(uint pid)
    {
        asked << pid;
        return QDBusObjectPath(sessionPath);
    }
};

// logind sends true before the machine sleeps and false once it is awake again.
QDBusMessage prepareForSleep(bool start)
{
    QDBusMessage signal = QDBusMessage::createSignal(managerPath, QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("PrepareForSleep"));
    signal << start;
    return signal;
}

// The default path is the process's own session; a test passes another path to play someone
// else's.
QDBusMessage lock(const QString &path = sessionPath)
{
    return QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"));
}

QDBusMessage propertiesChanged(const QString &interface, const QVariantMap &changed)
{
    QDBusMessage signal = QDBusMessage::createSignal(sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The signal has three arguments: the interface, the changed values, and the names of
    // properties that were invalidated without a value. The last list is empty here.
    signal << interface << changed << QStringList();
    return signal;
}

QDBusMessage lockedHint(bool locked)
{
    return propertiesChanged(QStringLiteral("org.freedesktop.login1.Session"), {{QStringLiteral("LockedHint"), locked}});
}

QDBusMessage screenSaverActive(bool active)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                     QStringLiteral("org.freedesktop.ScreenSaver"),
                                                     QStringLiteral("ActiveChanged"));
    signal << active;
    return signal;
}

// Every message the code under test prints while it lives.
struct CapturedOutput {
    // The message handler belongs to the whole process, so the earlier one is kept and put back by
    // the destructor.
    CapturedOutput() { previous = qInstallMessageHandler(&CapturedOutput::handle); }
    ~CapturedOutput() { qInstallMessageHandler(previous); }
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        (type == QtDebugMsg ? debug : other) << text;
    }
    // Qt takes a plain function as handler, so the lists are static. They outlive each object and
    // have to be cleared before a new capture.
    static inline QStringList debug;
    static inline QStringList other;
    QtMessageHandler previous;
};

} // namespace

TEST(SystemEventsTest, ScopedEventsInstallAndRestore)
{
    SystemEvents outer, inner;
    ScopedSystemEvents a(outer);
    {
        ScopedSystemEvents b(inner);
        EXPECT_EQ(&SystemEvents::current(), &inner);
    }
    // Leaving the inner block must bring back the outer events, not the process's default.
    EXPECT_EQ(&SystemEvents::current(), &outer);
}

TEST(SystemEventsTest, LogindSleepAndTheOwnSessionsLock)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << bus.problem.toStdString();
    QDBusConnection logind = bus.connect(QStringLiteral("logind"));
    FakeLogin1Manager manager;
    // The object and the service name are in place before the events are built, so the question
    // for the session finds someone to answer it.
    ASSERT_TRUE(logind.registerObject(managerPath, &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));

    const QDBusConnection system = bus.connect(QStringLiteral("events"));
    // A connection made from a name that was never opened is not connected, so only the system bus
    // can deliver anything here.
    LinuxSystemEvents events(system, QDBusConnection(QStringLiteral("no session bus")));
    QSignalSpy sleeps(&events, &SystemEvents::willSleep);
    QSignalSpy locks(&events, &SystemEvents::screenLocked);

    // The fake manager lives in this same thread, so the event loop has to run for it to receive
    // the call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.asked.isEmpty(); }, 5000)) << "logind was never asked for the session";
    EXPECT_EQ(manager.asked, QList<uint>{uint(::getpid())});
    // The session's path travels back in the reply. The signals below depend on it, so the
    // connections settle first.
    ASSERT_TRUE(PrivateBus::settle(logind, system));

    // Someone else on the system bus cannot say that the machine sleeps or the session locks.
    QDBusConnection stranger = bus.connect(QStringLiteral("stranger"));
    // These messages equal logind's own in path, interface and content; only the sender differs,
    // and that must be enough to ignore them.
    stranger.send(prepareForSleep(true));
    stranger.send(lock());
    stranger.send(lockedHint(true));
    ASSERT_TRUE(PrivateBus::settle(stranger, system));
    EXPECT_EQ(sleeps.count(), 0);
    EXPECT_EQ(locks.count(), 0);

    logind.send(prepareForSleep(false));
    ASSERT_TRUE(PrivateBus::settle(logind, system));
    EXPECT_EQ(sleeps.count(), 0) << "waking up is no sleep";
    logind.send(prepareForSleep(true));
    ASSERT_TRUE(PrivateBus::settle(logind, system));
    EXPECT_EQ(sleeps.count(), 1);

    // The steps build on each other, and each number is the total so far. LockedHint counts only
    // when it turns true, so the repeated true stays at 1. Lock adds one for itself, giving 2, and
    // the next true adds another because a false came before it.
    const struct {
        const char *what;
        QDBusMessage signal;
        int locks;
    } steps[] = {
        {"another session's lock", lock(QStringLiteral("/org/freedesktop/login1/session/c7")), 0},
        {"another property", propertiesChanged(QStringLiteral("org.freedesktop.login1.Session"), {{QStringLiteral("Active"), false}}), 0},
        {"LockedHint of another interface", propertiesChanged(QStringLiteral("org.freedesktop.login1.User"), {{QStringLiteral("LockedHint"), true}}), 0},
        {"LockedHint turns true", lockedHint(true), 1},
        {"LockedHint true again", lockedHint(true), 1},
        {"LockedHint turns false", lockedHint(false), 1},
        {"the session's Lock", lock(), 2},
        {"LockedHint true after false", lockedHint(true), 3},
    };
    for (const auto &step : steps) {
        logind.send(step.signal);
        ASSERT_TRUE(PrivateBus::settle(logind, system));
        EXPECT_EQ(locks.count(), step.locks) << step.what;
    }
    // None of the lock steps may have been taken for a sleep; the one counted earlier is still the
    // only one.
    EXPECT_EQ(sleeps.count(), 1);
}

TEST(SystemEventsTest, AScreenSaverThatAppearsLaterLocks)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << bus.problem.toStdString();
    const QDBusConnection session = bus.connect(QStringLiteral("events"));
    // The reverse of the logind test: only the session bus is connected.
    LinuxSystemEvents events(QDBusConnection(QStringLiteral("no system bus")), session);
    QSignalSpy sleeps(&events, &SystemEvents::willSleep);
    QSignalSpy locks(&events, &SystemEvents::screenLocked);
    // Gives the events' own requests to the bus time to be handled before the screen saver shows
    // up.
    ASSERT_TRUE(PrivateBus::settle(session, session));

    QDBusConnection screenSaver = bus.connect(QStringLiteral("screensaver"));
    // The name gets its owner only now, so the events cannot have found one when they were built.
    ASSERT_TRUE(screenSaver.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    screenSaver.send(screenSaverActive(false));
    ASSERT_TRUE(PrivateBus::settle(screenSaver, session));
    EXPECT_EQ(locks.count(), 0) << "the screen saver ending is no lock";
    screenSaver.send(screenSaverActive(true));
    ASSERT_TRUE(PrivateBus::settle(screenSaver, session));
    EXPECT_EQ(locks.count(), 1);
    EXPECT_EQ(sleeps.count(), 0);
}

TEST(SystemEventsTest, WithoutABusOrLogindItStaysSilent)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << bus.problem.toStdString();
    // A working bus on which nobody owns the names of logind or the screen saver.
    const QDBusConnection empty = bus.connect(QStringLiteral("nobody"));
    // No socket exists at this path, so connecting fails, yet Qt still keeps the connection under
    // its name until the end of the test.
    const QDBusConnection refused = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=") + TestMain::scratch() + QStringLiteral("/no-such-bus"), QStringLiteral("refused"));
    ASSERT_FALSE(refused.isConnected());

    const struct {
        const char *what;
        QDBusConnection system;
        QDBusConnection session;
    } cases[] = {
        {"never connected", QDBusConnection(QStringLiteral("none")), QDBusConnection(QStringLiteral("none"))},
        {"refused", refused, refused},
        {"a bus with no logind and no screen saver", empty, empty},
    };
    for (const auto &c : cases) {
        // Capture starts before the events are built and is read after the inner block has
        // destroyed them, so messages from both ends of their life are included.
        CapturedOutput output;
        CapturedOutput::debug.clear();
        CapturedOutput::other.clear();
        {
            LinuxSystemEvents events(c.system, c.session);
            QSignalSpy sleeps(&events, &SystemEvents::willSleep);
            QSignalSpy locks(&events, &SystemEvents::screenLocked);
            // Only a connected bus can be settled; the other cases just run the events that are
            // already queued.
            if (c.system.isConnected()) {
                ASSERT_TRUE(PrivateBus::settle(c.system, c.system)) << c.what;
            }
            QCoreApplication::processEvents();
            EXPECT_EQ(sleeps.count(), 0) << c.what;
            EXPECT_EQ(locks.count(), 0) << c.what;
        }
        EXPECT_TRUE(CapturedOutput::other.isEmpty()) << c.what << ": " << CapturedOutput::other.join('\n').toStdString();
        // A single debug line may explain the silence, but a warning or anything graver fails the
        // check above.
        EXPECT_LE(CapturedOutput::debug.size(), 1) << c.what << ": " << CapturedOutput::debug.join('\n').toStdString();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("refused"));
}
} // namespace QUILLORY_UNITY_ID

#include "SystemEventsTest.moc"
