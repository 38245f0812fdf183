#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <utility>

namespace tallyscope {

// Calls `done(future)` on context's thread once the future has finished (with a result, a
// failure or cancelled), unless context is gone by then; always from the event loop, never from
// inside the call. QFuture::then with a context runs a continuation of a finished future at once
// while it holds the future's lock (Qt 6.4), so a continuation that touches the future there
// deadlocks.
template <typename T, typename Done>
void whenFinished(const QFuture<T>& future, QObject* context, Done done) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done)]() mutable {
                         watcher->deleteLater();
                         done(watcher->future());
                     });
    watcher->setFuture(future);
}

} // namespace tallyscope
