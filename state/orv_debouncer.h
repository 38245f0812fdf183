#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace tallyscope {

// Runs an action once, a given time after the last request for it. Requests are told apart by
// (operation, object): a new request with the same key restarts the wait and replaces the
// action; other keys never cancel each other. A pending action is dropped when its object is
// destroyed. UI thread only.
class OrvDebouncer {
public:
    static void debounce(QObject* object, const QString& operation, int milliseconds,
                         std::function<void()> action);
    static void cancel(QObject* object, const QString& operation);
    static bool isPending(const QObject* object, const QString& operation);
};

} // namespace tallyscope
