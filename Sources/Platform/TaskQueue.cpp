/*
 * Drives coroutines from the Qt event loop. start() posts a launch, launch() makes the frame, and
 * resume() runs it up to its next suspension; a wait that is over comes back through wake() into
 * resume(). The ways out of a task meet in end(), which can be entered twice for one task, even
 * from inside its own body.
 */
#include "TaskQueue.h"

#include "MainTask.h"
#include "TaskState.h"

#include <QMetaObject>

using Tasks::detail::TaskState;

namespace {

thread_local TaskState *running = nullptr;

}

namespace Tasks::detail {

TaskState *runningTask()
{
    return running;
}

void TaskState::stopSleep()
{
    if (sleepTimer && sleepClock)
        sleepClock->cancel(sleepTimer);
    sleepTimer = 0;
    sleepClock = nullptr;
}

void wake(const std::shared_ptr<TaskState> &state, quint64 wait)
{
    if (!isWaiting(*state, wait))
        return;
    // Cleared before the body runs on, because the body may suspend on a new wait at once and that
    // number must survive.
    state->waiting = 0;
    state->stopSleep();
    TaskQueue::resume(state);
}

}

void TaskHandle::cancel() const
{
    if (!state || state->finished || state->cancelled)
        return;
    state->cancelled = true;
    if (!state->started) {
        // The launch posted by start() still arrives later, finds the task finished and returns.
        TaskQueue::end(state);
        return;
    }
    if (!state->sleepTimer)
        return;
    // The sleep ends from the event loop, so the body never runs inside the caller's call.
    state->stopSleep();
    QMetaObject::invokeMethod(
        state->queue, [state = state, wait = state->waiting] { Tasks::detail::wake(state, wait); },
        Qt::QueuedConnection);
}

bool TaskHandle::isCancelled() const
{
    return state && state->cancelled;
}

bool TaskHandle::isFinished() const
{
    return state && state->finished;
}

TaskQueue::TaskQueue(QObject *parent) : QObject(parent) {}

TaskQueue::~TaskQueue()
{
    // Ending a task runs its locals' destructors, which may cancel or queue more tasks here.
    while (!tasks.isEmpty()) {
        // The list changes during the loop, so the first entry is taken anew each time. The copy
        // keeps the state alive after end() removes it from the list.
        const std::shared_ptr<TaskState> state = tasks.first();
        end(state);
    }
}

TaskHandle TaskQueue::start(std::function<MainTask()> body)
{
    auto state = std::make_shared<TaskState>();
    state->queue = this;
    state->body = std::move(body);
    tasks.append(state);
    QMetaObject::invokeMethod(this, [this, state] { launch(state); }, Qt::QueuedConnection);
    return TaskHandle(state);
}

void TaskQueue::launch(const std::shared_ptr<TaskState> &state)
{
    if (state->finished)
        return;
    state->started = true;
    std::coroutine_handle<Tasks::detail::TaskPromise> frame;
    try {
        MainTask task = state->body();
        frame = std::exchange(task.frame, {});
    } catch (...) {
        Tasks::detail::reportError();
        end(state);
        return;
    }
    frame.promise().state = state;
    state->frame = frame;
    resume(state);
}

void TaskQueue::resume(const std::shared_ptr<TaskState> &state)
{
    // Saved and put back, since a body that spins an event loop can let another task resume inside
    // it.
    TaskState *const outer = std::exchange(running, state.get());
    state->running = true;
    state->frame.resume();
    state->running = false;
    running = outer;
    if (state->frame.done() || !state->queue)
        end(state);
}

void TaskQueue::end(const std::shared_ptr<TaskState> &state)
{
    if (state->queue) {
        state->queue->tasks.removeOne(state);
        state->queue = nullptr;
    }
    state->finished = true;
    state->waiting = 0;
    state->stopSleep();
    // A body that ends its own queue is destroyed by resume() once it suspends.
    if (state->running)
        return;
    // Taken out of the state before it is destroyed, so that a local's destructor that leads back
    // into end() finds no frame to destroy again.
    if (const std::coroutine_handle<> frame = std::exchange(state->frame, {}))
        frame.destroy();
    // After the frame: a lambda body's captures are what its frame refers to.
    state->body = nullptr;
}

#include "moc_TaskQueue.cpp"
