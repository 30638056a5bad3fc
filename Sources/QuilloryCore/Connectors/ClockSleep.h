#pragma once

#include "Clock.h"

#include <coroutine>

// co_await ClockSleep(seconds): resumes the coroutine on the clock's thread after that many
// seconds of the process clock, so a virtual clock drives it in tests.
//
// It owns nothing on purpose: g++ 12 may end the temporaries of a co_await operand while the
// coroutine waits, so the timer belongs to the clock. The waiting coroutine must therefore not
// be destroyed before it resumes, which a QCoro task never is.
struct ClockSleep {
    double seconds = 0;

    explicit ClockSleep(double seconds) : seconds(seconds) {}
    bool await_ready() const { return seconds <= 0; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        Clock &clock = Clock::current();
        clock.after(seconds, &clock, [handle] { handle.resume(); });
    }
    void await_resume() const {}
};
