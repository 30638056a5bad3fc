#pragma once

#include <QTimer>

#include <coroutine>

// co_await NextTurn(): resumes the coroutine from its thread's event loop once the events
// already waiting there have been served, so a long walk on the main thread lets the window
// draw between two steps.
struct NextTurn {
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> handle) const { QTimer::singleShot(0, [handle] { handle.resume(); }); }
    void await_resume() const {}
};
