/*
 * Checks that a screen lock reports its state and signals the change from locked to unlocked,
 * first with a directly driven double, then with LinuxScreenLock fed over a private D-Bus. Fake
 * manager and session objects stand in for logind: the lock finds the session, reads its
 * LockedHint property and then follows PropertiesChanged signals. Bus traffic is asynchronous, so
 * the tests wait or settle before they look at the state.
 */
#include "ScreenLock.h"

#include "PrivateBus.h"
#include "SystemEvents.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_33");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");

// Answers the lookup with the same session whatever process is asked about.
class FakeManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public slots:
    QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(sessionPath); }
};

// The session's lock flag as logind answers a property read.
class FakeSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool LockedHint READ lockedHint)
public:
    bool lockedHint() const { return locked; }
    // Starts as true, so seeing the lock become locked proves that the property was read.
    bool locked = true;
};

QDBusMessage lockedHint(bool locked)
{
    QDBusMessage signal = QDBusMessage::createSignal(sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The three arguments of PropertiesChanged: the interface, the changed values and the names of
    // invalidated properties. The fake session's own flag stays as it is; the signal alone carries
    // the new state.
    signal << sessionInterface << QVariantMap{{QStringLiteral("LockedHint"), locked}} << QStringList();
    return signal;
}

} // namespace

TEST(ScreenLockTest, TheDoubleAnnouncesOnlyTheTurnToUnlocked)
{
    ScreenLock lock;
    ScopedScreenLock scoped(lock);
    EXPECT_EQ(&ScreenLock::current(), &lock);
    QSignalSpy unlocks(&lock, &ScreenLock::unlocked);
    // The count rises when true turns to false. A first false, or a repeat of either value, adds
    // nothing.
    const struct {
        bool locked;
        int unlocks;
    } steps[] = {{false, 0}, {true, 0}, {true, 0}, {false, 1}, {false, 1}, {true, 1}, {false, 2}};
    for (const auto &step : steps) {
        lock.setLocked(step.locked);
        EXPECT_EQ(lock.locked(), step.locked);
        EXPECT_EQ(unlocks.count(), step.unlocks);
    }
}

TEST(ScreenLockTest, LogindsHintStartsLockedAndItsTurnToFalseIsTheUnlock)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << bus.problem.toStdString();
    QDBusConnection logind = bus.connect(QStringLiteral("logind"));
    FakeManager manager;
    FakeSession session;
    // Both objects are in place before the service name is claimed, so a client that finds the
    // name also finds them.
    ASSERT_TRUE(logind.registerObject(managerPath, &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(logind.registerObject(sessionPath, &session, QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));

    const QDBusConnection system = bus.connect(QStringLiteral("events"));
    // A connection name that was never opened gives a disconnected bus, which keeps the real
    // session bus out of the test.
    LinuxSystemEvents events(system, QDBusConnection(QStringLiteral("no session bus")));
    LinuxScreenLock lock(events);
    // Attached before the first hint arrives, so an unlock signalled during start-up would upset
    // the count in the first step.
    QSignalSpy unlocks(&lock, &ScreenLock::unlocked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lock.locked(); }, 5000)) << "the session's hint was never read";

    const struct {
        bool hint;
        int unlocks;
    } steps[] = {{true, 0}, {false, 1}, {false, 1}, {true, 1}, {false, 2}};
    for (const auto &step : steps) {
        logind.send(lockedHint(step.hint));
        // Without this the checks could run before the signal has crossed the bus.
        ASSERT_TRUE(PrivateBus::settle(logind, system));
        EXPECT_EQ(lock.locked(), step.hint);
        EXPECT_EQ(unlocks.count(), step.unlocks) << step.hint;
    }
}

TEST(ScreenLockTest, WithoutLogindItIsNeverLocked)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << bus.problem.toStdString();
    // Nothing on this bus claims the logind name, so there is no session to ask.
    const QDBusConnection empty = bus.connect(QStringLiteral("nobody"));
    LinuxSystemEvents events(empty, QDBusConnection(QStringLiteral("none")));
    LinuxScreenLock lock(events);
    QSignalSpy unlocks(&lock, &ScreenLock::unlocked);
    ASSERT_TRUE(PrivateBus::settle(empty, empty));
    // Delivers what is still queued, so that a late change would show before the checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(lock.locked());
    EXPECT_EQ(unlocks.count(), 0);
}
} // namespace QUILLORY_UNITY_ID

#include "ScreenLockTest.moc"
