#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace Fixtures {

namespace detail {
template<typename T>
QCoro::Task<> settle(QCoro::Task<T> task, std::optional<T> *value, std::exception_ptr *error)
{
    try {
        *value = co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
}
}

// Runs a task to its end in a nested event loop and gives its value, or throws its error.
template<typename T>
T awaitTask(QCoro::Task<T> task)
{
    std::optional<T> value;
    std::exception_ptr error;
    QCoro::Task<> settling = detail::settle(std::move(task), &value, &error);
    QCoro::waitFor(settling);
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

}
