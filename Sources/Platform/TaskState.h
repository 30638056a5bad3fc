#pragma once

#include "Clock.h"
#include "MainTask.h"

#include <QPointer>

#include <coroutine>
#include <functional>

namespace Tasks::detail {

// What a TaskQueue and the handles of one task share. Everything that would resume the task
// checks it first, so a task that ended or lost its queue is never resumed.
struct TaskState {
    TaskQueue *queue = nullptr; // null once the queue went
    std::function<MainTask()> body;
    std::coroutine_handle<> frame; // from the start until the task ends
    bool started = false;
    bool running = false; // its body is executing now
    bool cancelled = false;
    bool finished = false;
    quint64 waiting = 0; // the wait its frame is suspended on, 0 while it is not
    quint64 waits = 0;
    // The timer of the sleep it is in, so that cancelling or ending stops it.
    QPointer<Clock> sleepClock;
    Clock::TimerId sleepTimer = 0;

    void stopSleep();
};

// The task whose body is executing on this thread now, if any.
TaskState *runningTask();
// Logs the exception being handled as the end of a task.
void reportError();

}
