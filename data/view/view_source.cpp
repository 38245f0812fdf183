/*
 * Runs a view's counts and run lists asynchronously and keeps only the newest count alive. count()
 * cancels the previous unfinished future, then asks the subclass's startCount() for a new one and
 * remembers it in m_latest. Subclasses that count locally hand their work to countOnPool() or
 * listOnPool(), which run it on Qt's thread pool, check for a cancel before each step and put any
 * exception into the future. The default runs() returns a future that has already failed.
 */
#include "data/view/view_source.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace tallyscope {

namespace {

// Qt marks even a finished future cancelled, which would take its answer from whoever still
// reads it.
void cancelUnfinished(QFuture<ViewFigures>& future) {
    if (!future.isFinished()) {
        future.cancel();
    }
}

} // namespace

// Cancels without waiting: work already running on the pool is not stopped, only told to skip its
// remaining steps.
ViewSource::~ViewSource() {
    cancelUnfinished(m_latest);
}

QFuture<ViewFigures> ViewSource::count(ViewRequest request) {
    // Example: count(A) then count(B) before A finishes: A's future ends cancelled and m_latest
    // becomes B, so only B ever delivers figures.
    cancelUnfinished(m_latest);
    m_latest = startCount(std::move(request));
    return m_latest;
}

QFuture<ViewFigures> ViewSource::countOnPool(ViewRequest request, Counter counts,
                                             TotalsCounter totals) {
    // The request and both functions are moved into the task, so the pool thread works on its own
    // copies once this call has returned.
    return QtConcurrent::run([request = std::move(request), counts = std::move(counts),
                              totals = std::move(totals)](QPromise<ViewFigures>& promise) {
        try {
            // A cancel cannot interrupt counts() or totals() while they run, so it is checked
            // before each of them and skips whatever step comes next.
            if (promise.isCanceled()) {
                return;
            }
            ViewFigures figures;
            figures.counts = counts(request.filter);
            if (request.previous) {
                if (promise.isCanceled()) {
                    return;
                }
                figures.previous = totals(previousFilter(request.filter, *request.previous));
            }
            // On a cancel no result is added, so the future finishes without figures.
            promise.addResult(std::move(figures));
        } catch (...) {
            // An exception from either function is stored in the future instead of leaving the
            // pool thread.
            promise.setException(std::current_exception());
        }
    });
}

QFuture<std::shared_ptr<RunList>>
ViewSource::listOnPool(std::function<std::shared_ptr<RunList>()> make) {
    return QtConcurrent::run([make = std::move(make)](QPromise<std::shared_ptr<RunList>>& promise) {
        try {
            // A cancel that arrives before the task starts means make() is never called.
            if (!promise.isCanceled()) {
                promise.addResult(make());
            }
        } catch (...) {
            promise.setException(std::current_exception());
        }
    });
}

QFuture<std::shared_ptr<RunList>> ViewSource::runs(RunsRequest) {
    QPromise<std::shared_ptr<RunList>> promise;
    QFuture<std::shared_ptr<RunList>> future = promise.future();
    // Started, failed and finished before it is returned, so the caller gets a future that has
    // already completed with the exception.
    promise.start();
    promise.setException(std::make_exception_ptr(ViewSourceException("This source lists no runs")));
    promise.finish();
    return future;
}

RecordFilter previousFilter(const RecordFilter& filter, DayRange previous) {
    // The copy keeps every other field of the filter; only the day range is replaced.
    RecordFilter before = filter;
    before.range = previous;
    return before;
}

std::exception_ptr viewSourceFailure(std::exception_ptr failure) {
    try {
        // The exception is rethrown only so that its type can be tested.
        std::rethrow_exception(failure);
    } catch (const ViewSourceException&) {
        return failure;
    } catch (const std::exception& error) {
        // Example: a std::out_of_range with the message "x" becomes a ViewSourceException with the
        // message "x".
        return std::make_exception_ptr(ViewSourceException(error.what()));
    } catch (...) {
        // Exceptions that do not derive from std::exception are handed on unchanged.
        return failure;
    }
}

} // namespace tallyscope
