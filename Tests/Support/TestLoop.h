#pragma once

#include "Clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// Serving the event loop from a test: every wait here ends at its limit, so a fault shows as a
// failure, not as a hanging test.
namespace TestLoop {

// Serves the event loop until nothing is left to do now.
inline void spin()
{
    for (int i = 0; i < 8; ++i)
        QCoreApplication::processEvents();
}

// Moves the virtual clock on in small steps, serving the event loop after each.
inline void pass(VirtualClock &clock, double seconds)
{
    constexpr double step = 0.125;
    for (double gone = 0; gone < seconds; gone += step) {
        clock.advance(std::min(step, seconds - gone));
        spin();
    }
}

// Serves the event loop until the condition holds, the clock standing still; no when it still
// fails after the limit.
inline bool until(const std::function<bool()> &condition, int milliseconds = 10000)
{
    // A loop object gives a thread that has none yet (a std::thread) its event dispatcher.
    QEventLoop loop;
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        loop.processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

namespace detail {
// Outlives the wait: a task that runs over its limit may still end later.
template <class T>
struct Outcome {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};
template <>
struct Outcome<void> {
    bool done = false;
    std::exception_ptr error;
};

template <class T>
QCoro::Task<> settle(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome->value = co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}
} // namespace detail

namespace detail {
// Runs the task to its end, calling turn between two turns of the event loop.
template <class T>
T await(QCoro::Task<T> task, int milliseconds, const std::function<void()> &turn)
{
    const auto outcome = std::make_shared<Outcome<T>>();
    const QCoro::Task<> settling = settle(std::move(task), outcome);
    const bool ended = until(
        [&] {
            if (outcome->done)
                return true;
            if (turn)
                turn();
            return false;
        },
        milliseconds);
    if (!ended) {
        ADD_FAILURE() << "the task did not end";
        if constexpr (std::is_void_v<T>)
            return;
        else
            return T();
    }
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (std::is_void_v<T>)
        return;
    else
        return std::move(*outcome->value);
}
} // namespace detail

// Runs a task to its end, serving the event loop, and gives its value or throws its error. A task
// still running after the limit fails the test and gives a default value.
template <class T>
T awaitTask(QCoro::Task<T> task, int milliseconds = 10000)
{
    return detail::await(std::move(task), milliseconds, {});
}

// The same for a task that waits on the virtual clock: the clock moves on by step seconds
// between two turns of the event loop.
template <class T>
T awaitTask(VirtualClock &clock, QCoro::Task<T> task, double step = 0.01, int milliseconds = 10000)
{
    return detail::await(std::move(task), milliseconds, [&clock, step] { clock.advance(step); });
}

} // namespace TestLoop
