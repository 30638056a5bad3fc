/*
 * Hands out the process's ScreenLock, either an installed one or one made on first use that
 * follows the system events, and announces when a lock ends.
 */
#include "ScreenLock.h"

#include "SystemEvents.h"

#include <atomic>

namespace {

std::atomic<ScreenLock *> installedScreenLock{nullptr};

} // namespace

ScreenLock &ScreenLock::current()
{
    if (ScreenLock *lock = installedScreenLock.load())
        return *lock;
    // Never destroyed, like the system events it listens to. Made by the first caller, which
    // is the main thread.
    static LinuxScreenLock *machine = new LinuxScreenLock(SystemEvents::current());
    return *machine;
}

void ScreenLock::install(ScreenLock *lock)
{
    installedScreenLock.store(lock);
}

void ScreenLock::setLocked(bool locked)
{
    const bool was = isLocked;
    isLocked = locked;
    // Only the step from locked to unlocked is announced. The flag is already changed by then, so
    // a slot that calls locked() gets false.
    if (was && !locked)
        emit unlocked();
}

LinuxScreenLock::LinuxScreenLock(SystemEvents &events, QObject *parent) : ScreenLock(parent)
{
    connect(&events, &SystemEvents::lockedHintChanged, this, &ScreenLock::setLocked);
}

// Nested scopes must end in reverse order, since each puts back the pointer it found.
ScopedScreenLock::ScopedScreenLock(ScreenLock &lock) : previous(installedScreenLock.load())
{
    ScreenLock::install(&lock);
}

ScopedScreenLock::~ScopedScreenLock()
{
    ScreenLock::install(previous);
}

#include "moc_ScreenLock.cpp"
