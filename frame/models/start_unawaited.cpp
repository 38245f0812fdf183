/*
 * Runs a task without awaiting it, by wrapping it in a second coroutine whose only job is to catch
 * and log whatever the task throws.
 */
#include "frame/models/start_unawaited.h"

#include <exception>

namespace tallyscope {

namespace {

// operation is held by value in the coroutine frame, so it stays valid after startUnawaited
// returns.
QCoro::Task<> awaitAndLog(QCoro::Task<> task, const QLoggingCategory& logger, QString operation) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        qCCritical(logger).noquote() << operation << "failed:" << e.what();
    } catch (...) {
        qCCritical(logger).noquote() << operation << "failed";
    }
}

} // namespace

void startUnawaited(QCoro::Task<> task, const QLoggingCategory& logger, QString operation) {
    // Calling the wrapper starts it, and the Task it returns is dropped unawaited.
    awaitAndLog(std::move(task), logger, std::move(operation));
}

} // namespace tallyscope
