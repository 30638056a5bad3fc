#include "Model/MachineZone.h"

#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QThread>

#include <mutex>
#include <optional>

namespace {

// The folder the zone files (localtime, timezone, TZ) are in: a new zone replaces or edits one.
const QString zoneFolder = QStringLiteral("/etc");

struct Kept {
    std::mutex lock;
    QPointer<QFileSystemWatcher> watcher; // goes with the application
    std::optional<QTimeZone> zone;
    QByteArray tz; // the TZ the zone was looked up under
};

// Never destroyed: a zone looked up while the process ends must still find it.
Kept &kept()
{
    static Kept *const value = new Kept;
    return *value;
}

// Watches the zone files from the main thread; false when that cannot be done from here.
bool watching(Kept &state)
{
    if (state.watcher)
        return true;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return false;
    auto *watcher = new QFileSystemWatcher(application);
    if (!watcher->addPath(zoneFolder)) {
        delete watcher;
        return false;
    }
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, watcher, [] {
        Kept &state = kept();
        std::lock_guard guard(state.lock);
        state.zone.reset();
    });
    state.watcher = watcher;
    return true;
}

} // namespace

QTimeZone MachineZone::current()
{
    Kept &state = kept();
    const QByteArray tz = qgetenv("TZ");
    std::lock_guard guard(state.lock);
    if (state.zone && state.watcher && state.tz == tz)
        return *state.zone;
    // Watched before the lookup, so a change made during it is not missed.
    if (!watching(state))
        return QTimeZone::systemTimeZone();
    state.zone = QTimeZone::systemTimeZone();
    state.tz = tz;
    return *state.zone;
}
