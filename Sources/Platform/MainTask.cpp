/*
 * Implements the suspension side of MainTask coroutines. Each wait gets a number from beginWait,
 * and a completion counts only while isWaiting still finds that number current, so a late one
 * cannot resume the wrong suspension.
 */
#include "MainTask.h"

#include "TaskState.h"

#include <QtGlobal>

MainTask::~MainTask()
{
    if (frame)
        frame.destroy();
}

namespace Tasks {

bool Sleep::await_suspend(std::coroutine_handle<detail::TaskPromise> task)
{
    const std::shared_ptr<detail::TaskState> &owner = task.promise().state;
    state = owner.get();
    // Written as a negation so that NaN also counts as no time.
    if (state->cancelled || !(seconds > 0))
        return false;
    const quint64 wait = detail::beginWait(*state);
    // A body that destroyed its own queue is ended at this suspension: nothing is to wake it.
    if (!state->queue)
        return true;
    Clock &clock = Clock::current();
    state->sleepClock = &clock;
    // The callback shares ownership of the state, which therefore outlives the frame if the timer
    // fires late.
    state->sleepTimer = clock.after(seconds, state->queue, [owner, wait] { detail::wake(owner, wait); });
    return true;
}

bool Sleep::await_resume() const
{
    return !state->cancelled;
}

bool isCancelled()
{
    const detail::TaskState *state = detail::runningTask();
    return state && state->cancelled;
}

namespace detail {

quint64 beginWait(TaskState &state)
{
    state.waiting = ++state.waits;
    return state.waiting;
}

bool isWaiting(const TaskState &state, quint64 wait)
{
    return state.queue && state.frame && state.waiting == wait;
}

MainTask TaskPromise::get_return_object() noexcept
{
    return MainTask(std::coroutine_handle<TaskPromise>::from_promise(*this));
}

void TaskPromise::unhandled_exception() const
{
    reportError();
}

// Call only while an exception is being handled: the bare throw terminates the process otherwise.
void reportError()
{
    try {
        throw;
    } catch (const std::exception &error) {
        qWarning("A task ended with an error: %s", error.what());
    } catch (...) {
        qWarning("A task ended with an error of unknown type");
    }
}

}

}
