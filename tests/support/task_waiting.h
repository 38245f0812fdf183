#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <variant>

namespace tallyscope::testing {

// The value or the failure of a task, waited for in a nested event loop (QCoro::waitFor
// alone never returns when the task throws).
template <typename T>
struct TaskOutcome {
    std::optional<T> value;
    std::exception_ptr failure;

    // The failure as `E`, or nothing when the task succeeded or failed otherwise.
    template <typename E>
    std::optional<E> failureAs() const {
        if (!failure)
            return std::nullopt;
        try {
            std::rethrow_exception(failure);
        } catch (const E& error) {
            return error;
        } catch (...) {
            return std::nullopt;
        }
    }
};

namespace detail {

template <typename T>
QCoro::Task<TaskOutcome<T>> capture(QCoro::Task<T> task) {
    // No co_return inside the try block: GCC 12 then destroys the block's locals twice.
    TaskOutcome<T> outcome;
    try {
        outcome.value.emplace(co_await task);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

inline QCoro::Task<TaskOutcome<std::monostate>> capture(QCoro::Task<> task) {
    TaskOutcome<std::monostate> outcome;
    try {
        co_await task;
        outcome.value.emplace();
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

} // namespace detail

template <typename T>
auto waitForOutcome(QCoro::Task<T> task) {
    return QCoro::waitFor(detail::capture(std::move(task)));
}

// Waits for the task; its failure is thrown here.
template <typename T>
T wait(QCoro::Task<T>&& task) {
    auto outcome = waitForOutcome(std::move(task));
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

} // namespace tallyscope::testing
