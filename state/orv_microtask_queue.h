#pragma once

#include <functional>

class QObject;

namespace tallyscope {

// Callbacks that run after the current synchronous work and before later events: the queue is
// drained from one queued call on the application object, posted when the queue turns from empty
// to non-empty. Tasks scheduled while it drains run in the same drain, after those before them.
// UI thread only; needs a QCoreApplication.
class OrvMicrotaskQueue {
public:
    static void schedule(std::function<void()> task);
    // As above, but the task is skipped when context has been destroyed by the time it is due.
    static void schedule(QObject* context, std::function<void()> task);
    static bool hasPending();

private:
    static void drain();
};

} // namespace tallyscope
