#pragma once

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QEvent>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>

namespace tallyscope::testing {

// Runs posted events, microtasks and deferred deletes until nothing is left to do now.
inline void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

namespace detail {

template <typename T>
QCoro::Task<> runToEnd(QCoro::Task<T> task,
                       std::optional<std::conditional_t<std::is_void_v<T>, bool, T>>& result,
                       std::exception_ptr& error, bool& done, QEventLoop& loop) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            result.emplace(true);
        } else {
            result.emplace(co_await std::move(task));
        }
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace detail

// Waits in a nested event loop until task has finished; its failure is thrown here.
template <typename T>
T wait(QCoro::Task<T>&& task) {
    QEventLoop loop;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::runToEnd<T>(std::move(task), result, error, done, loop);
    if (!done) {
        loop.exec();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}

} // namespace tallyscope::testing
