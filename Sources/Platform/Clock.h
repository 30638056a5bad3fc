#pragma once

#include "Date.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

// The one source of "now" and of timers. The process runs on the system clock; tests install
// a VirtualClock and move time forward by hand, which fires the timers that fall due.
class Clock : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void()>;
    using TimerId = quint64;

    static Clock &current();
    // Replaces the process clock; null puts the system clock back. Tests use ScopedClock.
    static void install(Clock *clock);

    virtual Date now() const = 0;

    // Runs callback on the thread of context after interval seconds (again every interval when
    // repeating) until cancelled or context is destroyed.
    virtual TimerId schedule(double interval, bool repeating, QObject *context, Callback callback) = 0;
    virtual void cancel(TimerId id) = 0;

    TimerId after(double interval, QObject *context, Callback callback)
    {
        return schedule(interval, false, context, std::move(callback));
    }
    TimerId every(double interval, QObject *context, Callback callback)
    {
        return schedule(interval, true, context, std::move(callback));
    }
};

class SystemClock final : public Clock {
    Q_OBJECT
public:
    Date now() const override;
    TimerId schedule(double interval, bool repeating, QObject *context, Callback callback) override;
    void cancel(TimerId id) override;

private:
    std::map<TimerId, QPointer<QObject>> timers;
    TimerId nextId = 1;
};

class VirtualClock final : public Clock {
    Q_OBJECT
public:
    explicit VirtualClock(Date start = Date{}) : time(start) {}

    Date now() const override { return time; }
    TimerId schedule(double interval, bool repeating, QObject *context, Callback callback) override;
    void cancel(TimerId id) override;

    // Moves time forward, firing each due timer at its own moment, in time order.
    void advance(double seconds);
    void set(Date date);
    int pendingTimers() const { return int(timers.size()); }

private:
    struct Timer {
        Date due;
        double interval;
        bool repeating;
        QPointer<QObject> context;
        Callback callback;
    };
    Date time;
    std::map<TimerId, Timer> timers;
    TimerId nextId = 1;
};

// Installs a clock for one scope and puts the previous one back after it.
class ScopedClock {
public:
    explicit ScopedClock(Clock &clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;

private:
    Clock *previous;
};
