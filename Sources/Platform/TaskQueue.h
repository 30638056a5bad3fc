#pragma once

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <utility>

class MainTask;

namespace Tasks::detail {
struct TaskState;
void wake(const std::shared_ptr<TaskState> &state, quint64 wait);
}

// Refers to one task of a TaskQueue. Copies refer to the same task.
class TaskHandle {
public:
    TaskHandle() = default;

    // A sleeping task wakes without waiting for its time, from the event loop rather than
    // inside this call, and its sleep answers no, as every later one does. A task that has not
    // started yet never runs. Nothing happens to an empty or finished handle.
    void cancel() const;
    bool isCancelled() const;
    // Ended: by finishing, by an error, by being cancelled before it started, or because its
    // queue went.
    bool isFinished() const;
    explicit operator bool() const { return bool(state); }

private:
    friend class TaskQueue;
    explicit TaskHandle(std::shared_ptr<Tasks::detail::TaskState> state) : state(std::move(state)) {}

    std::shared_ptr<Tasks::detail::TaskState> state;
};

// Runs task bodies (MainTask coroutines) on the thread of the queue, where their handles are
// used too. Bodies start in the order they were queued, each from the event loop after the call
// that queued it has returned. The tasks belong to the queue: when it goes, every unfinished
// task is ended (its locals are destroyed) and nothing it was waiting for resumes it.
class TaskQueue : public QObject {
    Q_OBJECT
public:
    explicit TaskQueue(QObject *parent = nullptr);
    ~TaskQueue() override;

    // The body is kept until its task ends, so a lambda coroutine's captures live as long as
    // the task does.
    TaskHandle start(std::function<MainTask()> body);
    int unfinished() const { return int(tasks.size()); }

private:
    friend class TaskHandle;
    friend void Tasks::detail::wake(const std::shared_ptr<Tasks::detail::TaskState> &state, quint64 wait);

    void launch(const std::shared_ptr<Tasks::detail::TaskState> &state);
    static void resume(const std::shared_ptr<Tasks::detail::TaskState> &state);
    static void end(const std::shared_ptr<Tasks::detail::TaskState> &state);

    QList<std::shared_ptr<Tasks::detail::TaskState>> tasks;
};
