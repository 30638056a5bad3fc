#pragma once

#include <QObject>

class SystemEvents;

// Whether the user's screen is locked, and the notice that it was unlocked. A plain ScreenLock
// is the test double: a test sets its flag.
class ScreenLock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The process's lock; the machine's own (a LinuxScreenLock on SystemEvents::current(), made
    // on first use) until another is installed.
    static ScreenLock &current();
    // Null puts the machine's own back. Tests use ScopedScreenLock.
    static void install(ScreenLock *lock);

    bool locked() const { return isLocked; }
    // Turning the flag off announces the unlock.
    void setLocked(bool locked);

signals:
    void unlocked();

private:
    bool isLocked = false;
};

// The LockedHint of this process's logind session, as the system events read it. Without
// logind it answers not locked and never announces anything.
class LinuxScreenLock final : public ScreenLock {
    Q_OBJECT
public:
    explicit LinuxScreenLock(SystemEvents &events, QObject *parent = nullptr);
};

// Installs a lock for one scope and puts the previous one back after it.
class ScopedScreenLock {
public:
    explicit ScopedScreenLock(ScreenLock &lock);
    ~ScopedScreenLock();
    ScopedScreenLock(const ScopedScreenLock &) = delete;
    ScopedScreenLock &operator=(const ScopedScreenLock &) = delete;

private:
    ScreenLock *previous;
};
