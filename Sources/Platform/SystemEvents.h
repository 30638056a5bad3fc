#pragma once

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QString>

// What the machine and the session tell the app: it is about to sleep, the user's session was
// locked, the app came to the front. A plain SystemEvents is the test double: a test emits
// its signals.
class SystemEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The process's events; the machine's own (a LinuxSystemEvents made on first use) until
    // another is installed.
    static SystemEvents &current();
    // Null puts the machine's own back. Tests use ScopedSystemEvents.
    static void install(SystemEvents *events);

signals:
    void willSleep();     // the machine is about to sleep
    void screenLocked();  // the user's session was locked
    void becameActive();  // the application came to the front (the main window emits it)
    // The session's own lock flag: once as first read, then at every change (ScreenLock keeps it).
    void lockedHintChanged(bool locked);
};

// Sleep and lock from logind on the system bus (PrepareForSleep; this process's session's Lock
// and LockedHint) and from the screen saver on the session bus (ActiveChanged). Without a bus
// or a service it stays silent; it never blocks on a service.
class LinuxSystemEvents final : public SystemEvents {
    Q_OBJECT
public:
    explicit LinuxSystemEvents(QObject *parent = nullptr); // QDBusConnection::systemBus() and sessionBus()
    LinuxSystemEvents(const QDBusConnection &system, const QDBusConnection &session, QObject *parent = nullptr);

private slots:
    void prepareForSleep(bool start);
    void firstLockedHint(QDBusPendingCallWatcher *finished);
    void sessionLock();
    void sessionPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);
    void screenSaverActiveChanged(bool active);

private:
    void listenToSession(const QString &path);

    QDBusConnection system;
    QDBusConnection session;
    bool lockedHint = false;
};

// Installs events for one scope and puts the previous ones back after it.
class ScopedSystemEvents {
public:
    explicit ScopedSystemEvents(SystemEvents &events);
    ~ScopedSystemEvents();
    ScopedSystemEvents(const ScopedSystemEvents &) = delete;
    ScopedSystemEvents &operator=(const ScopedSystemEvents &) = delete;

private:
    SystemEvents *previous;
};
