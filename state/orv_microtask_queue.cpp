#include "state/orv_microtask_queue.h"

#include "state/orv_logging.h"

#include <QCoreApplication>
#include <QPointer>

#include <deque>
#include <exception>

namespace tallyscope {

namespace {

std::deque<std::function<void()>>& queue() {
    static std::deque<std::function<void()>> tasks;
    return tasks;
}

bool drainPosted = false;

} // namespace

void OrvMicrotaskQueue::schedule(std::function<void()> task) {
    if (!task) {
        return;
    }
    queue().push_back(std::move(task));
    if (drainPosted) {
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        qCCritical(lcOrvMicrotask) << "No application object: the microtask waits for one";
        return;
    }
    drainPosted = true;
    QMetaObject::invokeMethod(app, &OrvMicrotaskQueue::drain, Qt::QueuedConnection);
}

void OrvMicrotaskQueue::schedule(QObject* context, std::function<void()> task) {
    if (context == nullptr || !task) {
        return;
    }
    schedule([guard = QPointer<QObject>(context), task = std::move(task)] {
        if (guard) {
            task();
        }
    });
}

bool OrvMicrotaskQueue::hasPending() {
    return !queue().empty();
}

void OrvMicrotaskQueue::drain() {
    auto& tasks = queue();
    while (!tasks.empty()) {
        std::function<void()> task = std::move(tasks.front());
        tasks.pop_front();
        try {
            task();
        } catch (const std::exception& e) {
            qCCritical(lcOrvMicrotask).noquote() << "Microtask threw:" << e.what();
        } catch (...) {
            qCCritical(lcOrvMicrotask) << "Microtask threw a non-standard exception";
        }
    }
    drainPosted = false;
}

} // namespace tallyscope
