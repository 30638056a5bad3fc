#pragma once

#include "TaskQueue.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// Only a body that awaits a QCoro task needs QCoro's definitions, and it has them already.
namespace QCoro {
template<typename T>
class Task;
}

namespace Tasks {

namespace detail {
class TaskPromise;
template<typename T>
class TaskAwait;
}

// co_await Tasks::sleep(seconds) inside a MainTask body: yes once that much time passed on the
// process clock, no as soon as the task is cancelled (at once when it already is). A sleep of no
// time answers at once.
class Sleep {
public:
    explicit Sleep(double seconds) : seconds(seconds) {}

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<detail::TaskPromise> task);
    bool await_resume() const;

private:
    double seconds;
    detail::TaskState *state = nullptr;
};

[[nodiscard]] inline Sleep sleep(double seconds)
{
    return Sleep(seconds);
}

// Whether the task whose body is executing now has been cancelled; no outside a task.
bool isCancelled();

namespace detail {

// Numbers a new wait of the task; only that wait's completion may resume it.
quint64 beginWait(TaskState &state);
// Whether the task still waits on this wait: false once it ended or its queue went.
bool isWaiting(const TaskState &state, quint64 wait);

class TaskPromise {
public:
    MainTask get_return_object() noexcept;
    // The queue resumes it once it has attached the task's state.
    std::suspend_always initial_suspend() const noexcept { return {}; }
    // The queue destroys the frame when it sees it done.
    std::suspend_always final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    // Ends this task only: the error is logged and goes no further.
    void unhandled_exception() const;

    // A body awaits only what resumes it through its state.
    Sleep await_transform(Sleep sleep) const noexcept { return sleep; }
    template<typename T>
    TaskAwait<T> await_transform(QCoro::Task<T> &&task) const
    {
        return TaskAwait<T>(std::move(task));
    }
    // The awaited task may outlive the body, so it is handed over: co_await std::move(task).
    template<typename T>
    void await_transform(QCoro::Task<T> &task) const = delete;

    std::shared_ptr<TaskState> state;
};

// A coroutine that starts at once and frees itself at its end.
struct Relay {
    struct promise_type {
        Relay get_return_object() const noexcept { return {}; }
        std::suspend_never initial_suspend() const noexcept { return {}; }
        std::suspend_never final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() const noexcept { std::terminate(); }
    };
};

template<typename T>
using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// Awaits a QCoro task for a MainTask body. The QCoro task is moved into a relay coroutine
// that outlives the body if need be, so its end never touches a frame that is gone.
template<typename T>
class TaskAwait {
public:
    explicit TaskAwait(QCoro::Task<T> &&task) : task(std::move(task)) {}

    bool await_ready()
    {
        if (!task.isReady())
            return false;
        try {
            if constexpr (std::is_void_v<T>)
                task.operator co_await().await_resume();
            else
                value.emplace(task.operator co_await().await_resume());
        } catch (...) {
            error = std::current_exception();
        }
        return true;
    }

    void await_suspend(std::coroutine_handle<TaskPromise> frame)
    {
        const std::shared_ptr<TaskState> &state = frame.promise().state;
        relay(std::move(task), this, state, beginWait(*state));
    }

    T await_resume()
    {
        if (error)
            std::rethrow_exception(error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*value);
    }

private:
    static Relay relay(QCoro::Task<T> task, TaskAwait *awaiter, std::shared_ptr<TaskState> state, quint64 wait)
    {
        std::optional<Value<T>> value;
        std::exception_ptr error;
        try {
            if constexpr (std::is_void_v<T>)
                co_await task;
            else
                value.emplace(co_await task);
        } catch (...) {
            error = std::current_exception();
        }
        if (!isWaiting(*state, wait))
            co_return;
        awaiter->value = std::move(value);
        awaiter->error = error;
        wake(state, wait);
    }

    QCoro::Task<T> task;
    std::optional<Value<T>> value;
    std::exception_ptr error;
};

}

}

// The return type of a task body, a coroutine run by a TaskQueue: `MainTask run() { ... }`.
// A body can co_await Tasks::sleep and QCoro tasks (moved in), nothing else.
class MainTask {
public:
    using promise_type = Tasks::detail::TaskPromise;

    MainTask(MainTask &&other) noexcept : frame(std::exchange(other.frame, {})) {}
    MainTask &operator=(MainTask &&) = delete;
    // A body that was never handed to a queue is destroyed unstarted.
    ~MainTask();

private:
    friend class Tasks::detail::TaskPromise;
    friend class TaskQueue;
    explicit MainTask(std::coroutine_handle<promise_type> frame) : frame(frame) {}

    std::coroutine_handle<promise_type> frame;
};
