/*
 * Debounces per (object, operation) by keeping one named single-shot timer as a direct child of
 * the object; a repeated request finds it by name, replaces its action and restarts it. Firing or
 * cancelling removes the name and deletes the timer later, so the key is free at once.
 */
#include "state/orv_debouncer.h"

#include <QTimer>

#include <utility>

namespace tallyscope {

namespace {

// The pending request lives as a timer child of its object, so it dies with the object.
class DebounceTimer : public QTimer {
public:
    DebounceTimer(QObject* object, const QString& name)
        : QTimer(object) {
        setObjectName(name);
        setSingleShot(true);
        connect(this, &QTimer::timeout, this, &DebounceTimer::fire);
    }

    std::function<void()> action;

private:
    void fire() {
        // Unnamed first: the action may ask for the same key again, which then starts anew.
        setObjectName(QString());
        // Moved out, so a timer waiting for deletion holds no action; deleteLater lets fire()
        // finish while the timer is still the sender.
        std::function<void()> run = std::move(action);
        deleteLater();
        if (run) {
            run();
        }
    }
};

QString timerName(const QString& operation) {
    return QStringLiteral("tallyscope.debounce:") + operation;
}

DebounceTimer* pendingTimer(const QObject* object, const QString& operation) {
    if (object == nullptr) {
        return nullptr;
    }
    return static_cast<DebounceTimer*>(
        object->findChild<QTimer*>(timerName(operation), Qt::FindDirectChildrenOnly));
}

} // namespace

void OrvDebouncer::debounce(QObject* object, const QString& operation, int milliseconds,
                            std::function<void()> action) {
    if (object == nullptr) {
        return;
    }
    DebounceTimer* timer = pendingTimer(object, operation);
    if (timer == nullptr) {
        timer = new DebounceTimer(object, timerName(operation));
    }
    timer->action = std::move(action);
    // start() restarts a running timer: with 300 ms, requests at 0 ms and 150 ms run only the
    // second action, at 450 ms.
    timer->start(milliseconds);
}

void OrvDebouncer::cancel(QObject* object, const QString& operation) {
    if (DebounceTimer* timer = pendingTimer(object, operation)) {
        timer->stop();
        // Unnamed at once, so isPending() is false and a new request makes a fresh timer even
        // before the deferred deletion.
        timer->setObjectName(QString());
        timer->action = nullptr;
        timer->deleteLater();
    }
}

bool OrvDebouncer::isPending(const QObject* object, const QString& operation) {
    return pendingTimer(object, operation) != nullptr;
}

} // namespace tallyscope
