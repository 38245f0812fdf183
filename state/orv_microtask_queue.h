#pragma once

#include <functional>

class QObject;
class QWidget;

namespace tallyscope {

// Deferred work of the UI thread, run in one pass posted on the application object when the
// first piece of work arrives:
//
// - Microtasks run after the current synchronous work and before later events. Tasks scheduled
//   while the pass runs join it, after those before them.
// - Rebuilds run after the microtasks, parents before children (by depth in the widget tree),
//   each marked widget once. Microtasks and rebuilds that they cause run in the same pass, round
//   after round, until none is left; after maxRounds rounds the rest waits for a new pass, so a
//   rebuild that keeps asking for itself cannot freeze the program (logged once per pass).
//
// A notification therefore reaches its rebuild in the next event-loop pass, with every microtask
// of that pass already run. UI thread only; needs a QCoreApplication.
class OrvMicrotaskQueue {
public:
    static constexpr int maxRounds = 100;

    static void schedule(std::function<void()> task);
    // As above, but the task is skipped when context has been destroyed by the time it is due.
    static void schedule(QObject* context, std::function<void()> task);
    static bool hasPending();

    // Runs rebuild in the coming pass, after the microtasks, unless widget is gone by then. The
    // caller marks widget once until rebuild runs; a widget scheduled twice is rebuilt twice.
    static void scheduleRebuild(QWidget* widget, std::function<void()> rebuild);

private:
    static void ensurePass();
    static void runPass();
    static void drainMicrotasks();
    static void runRebuilds();
};

} // namespace tallyscope
