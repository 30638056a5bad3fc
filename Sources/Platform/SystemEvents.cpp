#include "SystemEvents.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLoggingCategory>

#include <atomic>

#include <unistd.h>

// Debug only: a machine without logind or a session is normal here, not a fault to report.
Q_LOGGING_CATEGORY(systemEventsLog, "com.pemvar.quillory.systemevents", QtInfoMsg)

namespace {

std::atomic<SystemEvents *> installedSystemEvents{nullptr};

const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

SystemEvents &SystemEvents::current()
{
    if (SystemEvents *events = installedSystemEvents.load())
        return *events;
    // Never destroyed: its bus connections must not outlive Qt's D-Bus machinery at exit.
    // Made by the first caller, which is the main thread.
    static LinuxSystemEvents *machine = new LinuxSystemEvents;
    return *machine;
}

void SystemEvents::install(SystemEvents *events)
{
    installedSystemEvents.store(events);
}

ScopedSystemEvents::ScopedSystemEvents(SystemEvents &events) : previous(installedSystemEvents.load())
{
    SystemEvents::install(&events);
}

ScopedSystemEvents::~ScopedSystemEvents()
{
    SystemEvents::install(previous);
}

LinuxSystemEvents::LinuxSystemEvents(QObject *parent)
    : LinuxSystemEvents(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), parent)
{
}

LinuxSystemEvents::LinuxSystemEvents(const QDBusConnection &system, const QDBusConnection &session, QObject *parent)
    : SystemEvents(parent), system(system), session(session)
{
    if (this->system.isConnected()) {
        // Only logind may say that the machine sleeps or the session locks: the system bus is
        // shared with other users, so these signals count only from the owner of its name.
        this->system.connect(login1, managerPath, managerInterface, QStringLiteral("PrepareForSleep"),
                             this, SLOT(prepareForSleep(bool)));
        // Asynchronous: logind may be slow to start, and a blocking call would hold the window.
        QDBusMessage call = QDBusMessage::createMethodCall(login1, managerPath, managerInterface,
                                                           QStringLiteral("GetSessionByPID"));
        call << quint32(::getpid());
        auto *watcher = new QDBusPendingCallWatcher(this->system.asyncCall(call), this);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
            const QDBusPendingReply<QDBusObjectPath> reply = *finished;
            finished->deleteLater();
            if (reply.isError()) {
                qCDebug(systemEventsLog).noquote() << "no login session to watch for locking:" << reply.error().message();
                return;
            }
            listenToSession(reply.value().path());
        });
    }
    if (this->session.isConnected()) {
        // Any sender: the session bus is the user's own, and the program that owns the name is
        // not always the one that locks the screen.
        this->session.connect(QString(), QStringLiteral("/org/freedesktop/ScreenSaver"),
                              QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"),
                              this, SLOT(screenSaverActiveChanged(bool)));
    }
}

void LinuxSystemEvents::listenToSession(const QString &path)
{
    system.connect(login1, path, sessionInterface, QStringLiteral("Lock"), this, SLOT(sessionLock()));
    system.connect(login1, path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                   SLOT(sessionPropertiesChanged(QString,QVariantMap,QStringList)));
    // The session may already be locked when the app starts.
    QDBusMessage get = QDBusMessage::createMethodCall(login1, path, propertiesInterface, QStringLiteral("Get"));
    get << sessionInterface << QStringLiteral("LockedHint");
    auto *watcher = new QDBusPendingCallWatcher(system.asyncCall(get), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, &LinuxSystemEvents::firstLockedHint);
}

void LinuxSystemEvents::firstLockedHint(QDBusPendingCallWatcher *finished)
{
    const QDBusPendingReply<QDBusVariant> reply = *finished;
    finished->deleteLater();
    if (reply.isError()) {
        qCDebug(systemEventsLog).noquote() << "the session's lock flag can't be read:" << reply.error().message();
        return;
    }
    lockedHint = reply.value().variant().toBool();
    emit lockedHintChanged(lockedHint);
}

void LinuxSystemEvents::prepareForSleep(bool start)
{
    // PrepareForSleep(false) is the wake-up.
    if (start)
        emit willSleep();
}

void LinuxSystemEvents::sessionLock()
{
    emit screenLocked();
}

void LinuxSystemEvents::sessionPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                                 const QStringList &)
{
    if (interface != sessionInterface || !changed.contains(QStringLiteral("LockedHint")))
        return;
    const bool locked = changed.value(QStringLiteral("LockedHint")).toBool();
    const bool wasLocked = lockedHint;
    lockedHint = locked;
    emit lockedHintChanged(locked);
    if (locked && !wasLocked)
        emit screenLocked();
}

void LinuxSystemEvents::screenSaverActiveChanged(bool active)
{
    if (active)
        emit screenLocked();
}

#include "moc_SystemEvents.cpp"
