/*
 * Hands out the process-wide time source through one atomic pointer, with a system clock built on
 * first use behind it. The system clock gives each timer to a QTimer owned by its context, so an
 * event loop fires it; the virtual clock keeps timers in a map and fires them inside advance().
 * Installed clocks are not owned and must stay alive while current.
 */
#include "Clock.h"

#include <QTimer>

#include <atomic>

namespace {

std::atomic<Clock *> installedClock{nullptr};

Clock &systemClock()
{
    static SystemClock clock;
    return clock;
}

} // namespace

Clock &Clock::current()
{
    Clock *clock = installedClock.load();
    return clock ? *clock : systemClock();
}

void Clock::install(Clock *clock)
{
    installedClock.store(clock);
}

Date SystemClock::now() const
{
    return Date::fromSince1970(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

Clock::TimerId SystemClock::schedule(double interval, bool repeating, QObject *context, Callback callback)
{
    const TimerId id = nextId++;
    auto *timer = new QTimer(context);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeating);
    timer->setInterval(int(interval * 1000.0));
    QObject::connect(timer, &QTimer::timeout, context, [this, id, repeating, callback] {
        // The entry goes before the callback runs, and cancel() only uses deleteLater, so the
        // QTimer and this lambda outlive the call.
        if (!repeating)
            cancel(id);
        callback();
    });
    timers[id] = timer;
    timer->start();
    return id;
}

void SystemClock::cancel(TimerId id)
{
    const auto found = timers.find(id);
    if (found == timers.end())
        return;
    // Null when the context has already deleted its child timer.
    if (QObject *timer = found->second.data())
        timer->deleteLater();
    timers.erase(found);
}

Clock::TimerId VirtualClock::schedule(double interval, bool repeating, QObject *context, Callback callback)
{
    const TimerId id = nextId++;
    // A repeating timer needs a positive period, or advancing time would never end.
    if (repeating && interval <= 0)
        interval = 0.001;
    timers[id] = Timer{time.adding(interval), interval, repeating, context, std::move(callback)};
    return id;
}

void VirtualClock::cancel(TimerId id)
{
    timers.erase(id);
}

void VirtualClock::advance(double seconds)
{
    const Date end = time.adding(seconds);
    // The search starts over each round because a callback may add or cancel timers. Equal due
    // times fire in id order. With a 2-second repeating timer set at 0, advance(5) fires at 2 and
    // 4, then ends at 5.
    for (;;) {
        auto next = timers.end();
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            if (it->second.due <= end && (next == timers.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == timers.end())
            break;
        Timer &timer = next->second;
        time = timer.due;
        if (!timer.context) {
            timers.erase(next);
            continue;
        }
        // Copied, and the timer re-armed or erased first, so the callback may cancel its own
        // timer.
        Callback callback = timer.callback;
        if (timer.repeating)
            timer.due = timer.due.adding(timer.interval);
        else
            timers.erase(next);
        callback();
    }
    time = end;
}

void VirtualClock::set(Date date)
{
    if (date > time)
        advance(date.since(time));
    else
        time = date;
}

ScopedClock::ScopedClock(Clock &clock) : previous(installedClock.load())
{
    Clock::install(&clock);
}

ScopedClock::~ScopedClock()
{
    Clock::install(previous);
}

#include "moc_Clock.cpp"
