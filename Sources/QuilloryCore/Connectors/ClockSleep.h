#pragma once

#include "Clock.h"

#include <QObject>

#include <coroutine>
#include <memory>

// co_await ClockSleep{seconds}: resumes the coroutine on this thread after that many seconds of
// the process clock, so a virtual clock drives it in tests. A coroutine destroyed while it
// waits is never resumed.
struct ClockSleep {
    double seconds = 0;
    std::unique_ptr<QObject> context = std::make_unique<QObject>();

    explicit ClockSleep(double seconds) : seconds(seconds) {}
    bool await_ready() const { return seconds <= 0; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        Clock::current().after(seconds, context.get(), [handle] { handle.resume(); });
    }
    void await_resume() const {}
};
