#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <type_traits>

// Blocking work (a child process, a store read, a folder walk) moved off the awaiting thread:
// it runs on a thread pool (the shared one unless told) at low priority and its result or error
// comes back to the awaiting coroutine unchanged. Cancelling the awaiting side does not stop
// the work.
namespace Background {

template<typename Work>
auto run(Work work, QThreadPool *pool = QThreadPool::globalInstance()) -> QCoro::Task<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    pool->start(
        [promise, work = std::move(work)]() mutable {
            try {
                if constexpr (std::is_void_v<Result>) {
                    work();
                } else {
                    promise->addResult(work());
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        },
        -1);
    if constexpr (std::is_void_v<Result>) {
        co_await future;
        future.waitForFinished(); // rethrows the work's error
    } else {
        co_return co_await future;
    }
}

}
