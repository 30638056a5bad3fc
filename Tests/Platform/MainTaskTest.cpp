/*
 * Drives coroutine tasks on a TaskQueue by hand, through a virtual clock, gates and single turns
 * of the event loop. start() queues a body, settle() runs it up to its first wait, and
 * clock.advance() or Gate::open() lets it go on. On that path the tests check starting order,
 * cancelling, the lifetime of captures and locals, the end of a queue with tasks in it, and
 * errors. The last test uses the system clock instead of the fixture's.
 */
#include "MainTask.h"

#include "Clock.h"
#include "TestLoop.h"

#include <gtest/gtest.h>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QPromise>
#include <QThreadPool>

#include <coroutine>
#include <stdexcept>

namespace QUILLORY_UNITY_ID {

namespace {

// One turn of the event loop: runs what is queued on it now (task starts, the ends of cancelled
// sleeps).
void settle()
{
    // Events posted while this call delivers others wait for the next call, so work queued from
    // inside a running body needs a second settle().
    QCoreApplication::sendPostedEvents();
}

// Sets a flag when destroyed: shows a local or a capture going.
struct Probe {
    // The destructor writes through this pointer, so the flag has to outlive the probe. The tests
    // keep the flag outside the coroutine frame whose end it shows.
    bool *destroyed;
    explicit Probe(bool *destroyed) : destroyed(destroyed) {}
    ~Probe() { *destroyed = true; }
};

// What a QCoro task waits on, opened by the test: stands for work that ends later. The
// awaiter only points at the gate: g++ 12 awaits a copy of an awaitable that a promise's
// await_transform hands back by reference, as QCoro's does.
struct Gate {
    // Room for one waiter: a second wait before open() would overwrite the first handle.
    std::coroutine_handle<> waiter;

    struct Wait {
        Gate *gate;
        bool await_ready() const noexcept { return false; }
        // Returning void leaves the coroutine suspended until open() resumes the stored handle.
        void await_suspend(std::coroutine_handle<> handle) const { gate->waiter = handle; }
        void await_resume() const noexcept {}
    };
    Wait wait() { return Wait{this}; }
    // The handle is taken out before resuming, so a coroutine that waits on the gate again while
    // it runs stores its new handle in an empty place. Something must be waiting, as an empty
    // handle cannot be resumed.
    void open() { std::exchange(waiter, {}).resume(); }
};

// The gate is taken by reference and used after a suspension, so it has to outlive the task.
QCoro::Task<int> gatedNumber(Gate &gate, int number)
{
    co_await gate.wait();
    co_return number;
}

QCoro::Task<> gatedNothing(Gate &gate)
{
    co_await gate.wait();
}

QCoro::Task<int> gatedFailure(Gate &gate)
{
    co_await gate.wait();
    throw std::runtime_error("store unreadable");
}

QCoro::Task<int> readyNumber(int number)
{
    co_return number;
}

QCoro::Task<int> readyFailure()
{
    throw std::runtime_error("refused at once");
    // Never reached, yet this co_return is what makes the function a coroutine. Without it the
    // error would leave the call itself instead of passing through the awaited task.
    co_return 0;
}

// A value worked out on the shared thread pool and awaited through its future.
QCoro::Task<QString> fromPool()
{
    // A QPromise cannot be copied. Sharing it lets the lambda be copied, and keeps the promise
    // alive on the pool thread after this frame has suspended.
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise] {
        promise->addResult(QStringLiteral("from the pool"));
        promise->finish();
    });
    co_return co_await future;
}

// Global because a Qt message handler is a plain function and can capture nothing. SetUp points it
// at the running test's list.
QStringList *warningSink = nullptr;

void captureWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Other kinds of message are dropped while this handler is installed, as nothing is passed on
    // to the previous one.
    if (type == QtWarningMsg)
        warningSink->append(text);
}

class MainTaskTest : public ::testing::Test {
protected:
    // Declared before the ScopedClock that refers to it, so that it is destroyed after it.
    VirtualClock clock{Date{5000}};
    ScopedClock scoped{clock};
    QStringList warnings;
    QtMessageHandler previous = nullptr;

    void SetUp() override
    {
        // The sink is set before the handler is installed, since a warning in between would be
        // appended through a null or stale pointer.
        warningSink = &warnings;
        previous = qInstallMessageHandler(captureWarning);
    }
    // Runs while the fixture's members still exist, so the handler is gone before the list it
    // appends to.
    void TearDown() override { qInstallMessageHandler(previous); }
};

TEST_F(MainTaskTest, StartsInQueueOrderOnlyAfterTheQueuingCallReturns)
{
    TaskQueue queue;
    QStringList log;
    const TaskHandle first = queue.start([&]() -> MainTask {
        log << "a";
        queue.start([&]() -> MainTask {
            log << "d";
            co_return;
        });
        log << "a queued d";
        co_return;
    });
    const TaskHandle second = queue.start([&]() -> MainTask {
        log << "b";
        co_return;
    });
    const TaskHandle sleeper = queue.start([&]() -> MainTask {
        log << "c";
        co_await Tasks::sleep(5);
        log << "c woke";
    });

    // Nothing has run yet, but queued tasks already count as unfinished.
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(queue.unfinished(), 3);
    EXPECT_FALSE(first.isFinished());

    // d was queued while the event loop ran a: it starts on a later turn.
    settle();
    settle();
    EXPECT_EQ(log, (QStringList{"a", "a queued d", "b", "c", "d"}));
    EXPECT_TRUE(first.isFinished());
    EXPECT_TRUE(second.isFinished());
    EXPECT_FALSE(sleeper.isFinished());
    EXPECT_EQ(queue.unfinished(), 1);

    // After 4.9 of the 5 seconds the log still has five entries. The last 0.1 completes the sleep,
    // and the body has run on by the time advance() returns, with no settle() needed.
    clock.advance(4.9);
    EXPECT_EQ(log.size(), 5);
    clock.advance(0.1);
    EXPECT_EQ(log.last(), "c woke");
    EXPECT_TRUE(sleeper.isFinished());
    EXPECT_FALSE(sleeper.isCancelled());
    EXPECT_EQ(queue.unfinished(), 0);
}

TEST_F(MainTaskTest, KeepsALambdaBodysCapturesUntilItsTaskEnds)
{
    TaskQueue queue;
    bool released = false;
    auto probe = std::make_shared<Probe>(&released);
    bool sawProbe = false;
    // The lambda is a temporary, and a coroutine reaches its captures through the lambda object,
    // not through its own frame. Unless the queue keeps the lambda, reading probe after the sleep
    // would touch freed memory.
    queue.start([probe, &sawProbe]() -> MainTask {
        co_await Tasks::sleep(1);
        sawProbe = probe->destroyed != nullptr;
    });
    // Drops the test's own reference, so the probe's life now depends on the lambda's copy alone.
    probe.reset();

    settle();
    EXPECT_FALSE(released);
    clock.advance(1);
    EXPECT_TRUE(sawProbe);
    EXPECT_TRUE(released);
}

TEST_F(MainTaskTest, CancellingEndsASleepAtOnceAndAQueuedTaskNeverRuns)
{
    TaskQueue queue;
    std::optional<bool> cancelledAnswer, laterAnswer, siblingAnswer;
    bool sawCancelled = false;
    const TaskHandle sleeper = queue.start([&]() -> MainTask {
        cancelledAnswer = co_await Tasks::sleep(60);
        sawCancelled = Tasks::isCancelled();
        // Once cancelled, a task gets false from further sleeps without waiting, so the single
        // settle() after the cancel carries this body to its end.
        laterAnswer = co_await Tasks::sleep(60);
    });
    const TaskHandle sibling = queue.start([&]() -> MainTask { siblingAnswer = co_await Tasks::sleep(60); });
    bool queuedRan = false;
    const TaskHandle queued = queue.start([&]() -> MainTask {
        queuedRan = true;
        co_return;
    });

    // A task that has not begun has nothing to unwind, so it is finished as soon as cancel()
    // returns.
    queued.cancel();
    EXPECT_TRUE(queued.isCancelled());
    EXPECT_TRUE(queued.isFinished());
    EXPECT_EQ(queue.unfinished(), 2);

    settle();
    EXPECT_FALSE(queuedRan);
    EXPECT_EQ(clock.pendingTimers(), 2);

    sleeper.cancel();
    // The body goes on from the event loop, not inside the caller's call.
    EXPECT_FALSE(cancelledAnswer.has_value());
    // The sleeper's timer goes at once, leaving the sibling's, although the body has yet to learn
    // of the cancel.
    EXPECT_EQ(clock.pendingTimers(), 1);
    settle();
    EXPECT_EQ(cancelledAnswer, false);
    EXPECT_TRUE(sawCancelled);
    EXPECT_EQ(laterAnswer, false);
    EXPECT_TRUE(sleeper.isFinished());
    EXPECT_TRUE(sleeper.isCancelled());
    // The static question concerns the task whose body is running. Out here there is none, so it
    // answers false.
    EXPECT_FALSE(Tasks::isCancelled());

    clock.advance(60);
    EXPECT_EQ(siblingAnswer, true);
    EXPECT_FALSE(sibling.isCancelled());

    // Handles that refer to no task, or to an ended one, ignore cancel.
    const TaskHandle empty;
    empty.cancel();
    sibling.cancel();
    EXPECT_FALSE(empty);
    EXPECT_FALSE(empty.isCancelled());
    EXPECT_FALSE(empty.isFinished());
    // An ended task's handle is still true, unlike an empty one, and the late cancel does not mark
    // it cancelled.
    EXPECT_TRUE(sibling);
    EXPECT_FALSE(sibling.isCancelled());
}

TEST_F(MainTaskTest, ASleepBegunAfterCancellingAnswersNoAtOnce)
{
    TaskQueue queue;
    Gate gate;
    std::optional<bool> answer;
    const TaskHandle task = queue.start([&]() -> MainTask {
        co_await gatedNumber(gate, 1);
        answer = co_await Tasks::sleep(60);
    });
    settle();

    // Cancelling does not break off a wait on a QCoro task. The body stays suspended until the
    // gate opens, then meets the sleep, gets false without a timer being made, and ends inside
    // open().
    task.cancel();
    EXPECT_FALSE(task.isFinished());
    gate.open();
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(task.isFinished());
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(MainTaskTest, ADestroyedQueueEndsItsTasksAndResumesNoneOfThem)
{
    auto queue = std::make_unique<TaskQueue>();
    Gate gate;
    bool sleeperLocalGone = false, sleeperWoke = false;
    bool awaiterLocalGone = false, awaiterResumed = false;
    bool queuedRan = false;
    const TaskHandle sleeper = queue->start([&]() -> MainTask {
        Probe local(&sleeperLocalGone);
        co_await Tasks::sleep(10);
        sleeperWoke = true;
    });
    const TaskHandle awaiter = queue->start([&]() -> MainTask {
        Probe local(&awaiterLocalGone);
        co_await gatedNumber(gate, 1);
        awaiterResumed = true;
    });
    settle();
    const TaskHandle queued = queue->start([&]() -> MainTask {
        queuedRan = true;
        co_return;
    });

    // Ends all three at once: the two suspended bodies lose their locals here, and the queued one
    // is finished without having begun.
    queue.reset();
    EXPECT_TRUE(sleeperLocalGone);
    EXPECT_TRUE(awaiterLocalGone);
    for (const TaskHandle &task : {sleeper, awaiter, queued})
        EXPECT_TRUE(task.isFinished());

    // Both things the bodies were waiting for now happen, and neither may resume a body that is
    // gone.
    clock.advance(10);
    gate.open();
    settle();
    EXPECT_FALSE(sleeperWoke);
    EXPECT_FALSE(awaiterResumed);
    EXPECT_FALSE(queuedRan);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(MainTaskTest, ABodyThatDestroysItsOwnQueueEndsAtItsNextWait)
{
    auto queue = std::make_unique<TaskQueue>();
    bool localGone = false, woke = false;
    const TaskHandle task = queue->start([&]() -> MainTask {
        Probe local(&localGone);
        // The body is running on the queue it destroys. It goes on as far as the next co_await,
        // where its frame is given up instead of waiting, so the local goes and the line after the
        // sleep is not reached.
        queue.reset();
        co_await Tasks::sleep(1);
        woke = true;
    });

    settle();
    EXPECT_TRUE(localGone);
    EXPECT_TRUE(task.isFinished());
    clock.advance(1);
    EXPECT_FALSE(woke);
}

TEST_F(MainTaskTest, AnErrorEndsItsOwnTaskOnlyAndIsLogged)
{
    TaskQueue queue;
    bool otherDone = false;
    const TaskHandle failing = queue.start([]() -> MainTask {
        co_await Tasks::sleep(1);
        throw std::runtime_error("index locked");
    });
    // An empty function: calling it is an error of its own, logged like one thrown by a body.
    const TaskHandle bodyless = queue.start({});
    const TaskHandle other = queue.start([&]() -> MainTask {
        co_await Tasks::sleep(2);
        otherDone = true;
    });

    settle();
    clock.advance(2);
    EXPECT_TRUE(failing.isFinished());
    EXPECT_TRUE(bodyless.isFinished());
    EXPECT_TRUE(otherDone);
    EXPECT_EQ(queue.unfinished(), 0);
    ASSERT_EQ(warnings.size(), 2);
    // The empty function fails during settle(), a second before the other error, so it is logged
    // first. Its text comes from the library, so just the prefix is compared.
    EXPECT_TRUE(warnings[0].startsWith("A task ended with an error: ")) << warnings[0].toStdString();
    EXPECT_EQ(warnings[1], "A task ended with an error: index locked");
}

TEST_F(MainTaskTest, AwaitingAQCoroTaskGivesItsValueOrRethrowsItsError)
{
    TaskQueue queue;
    Gate numberGate, nothingGate, failureGate;
    std::optional<int> ready, gated;
    bool nothingDone = false;
    QStringList caught;
    queue.start([&]() -> MainTask {
        ready = co_await readyNumber(7);
        gated = co_await gatedNumber(numberGate, 8);
        co_await gatedNothing(nothingGate);
        nothingDone = true;
    });
    queue.start([&]() -> MainTask {
        try {
            co_await readyFailure();
        } catch (const std::runtime_error &error) {
            caught << error.what();
        }
        try {
            co_await gatedFailure(failureGate);
        } catch (const std::runtime_error &error) {
            caught << error.what();
        }
    });

    // One turn takes the first body through the ready task to numberGate, and the second through
    // the immediate error to failureGate. Each open() below then resumes the waiting body before
    // it returns.
    settle();
    EXPECT_EQ(ready, 7);
    EXPECT_FALSE(gated.has_value());
    EXPECT_EQ(caught, QStringList{"refused at once"});
    numberGate.open();
    EXPECT_EQ(gated, 8);
    EXPECT_FALSE(nothingDone);
    nothingGate.open();
    EXPECT_TRUE(nothingDone);
    failureGate.open();
    EXPECT_EQ(caught, (QStringList{"refused at once", "store unreadable"}));
    EXPECT_EQ(queue.unfinished(), 0);
    // Errors caught within a body are not the task's own, so nothing is logged.
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(MainTaskTest, AwaitsWorkOfAnotherThread)
{
    TaskQueue queue;
    QString value;
    const TaskHandle task = queue.start([&]() -> MainTask { value = co_await fromPool(); });
    // The pool thread finishes at a time of its own, so a single settle() might come too early.
    EXPECT_TRUE(TestLoop::until([&] { return task.isFinished(); }, 5000));
    EXPECT_EQ(value, "from the pool");
    EXPECT_TRUE(task.isFinished());
}

// The system clock's timers belong to the queue: they fire from the event loop and go with it.
TEST(MainTaskSystemClockTest, SleepsEndFromTheEventLoopAndGoWithTheirQueue)
{
    TaskQueue queue;
    auto doomed = std::make_unique<TaskQueue>();
    bool doomedWoke = false;
    std::optional<bool> answer;
    doomed->start([&]() -> MainTask {
        co_await Tasks::sleep(0.01);
        doomedWoke = true;
    });
    const TaskHandle task = queue.start([&]() -> MainTask {
        answer = co_await Tasks::sleep(0.05);
    });
    // Starts both bodies, so the doomed one has a live timer when its queue goes.
    settle();
    doomed.reset();
    // The doomed sleep was the shorter, 0.01 against 0.05 seconds, so a surviving timer would have
    // fired before this wait ends.
    EXPECT_TRUE(TestLoop::until([&] { return task.isFinished(); }, 5000));
    EXPECT_EQ(answer, true);
    EXPECT_TRUE(task.isFinished());
    EXPECT_FALSE(doomedWoke);
}

}
} // namespace QUILLORY_UNITY_ID
