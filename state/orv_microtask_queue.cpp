#include "state/orv_microtask_queue.h"

#include "state/orv_logging.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <exception>
#include <vector>

namespace tallyscope {

namespace {

struct Rebuild {
    QPointer<QWidget> widget;
    std::function<void()> run;
    int depth = 0;
};

struct State {
    std::deque<std::function<void()>> microtasks;
    std::vector<Rebuild> rebuilds;
    // A pass is posted and has not started yet.
    bool posted = false;
    // The event-loop level of the pass that is running, -1 when none runs. Work scheduled at that
    // level joins the running pass; work scheduled from a nested event loop (a modal pop-up opened
    // by a callback) gets a pass of its own, or it would wait until the pop-up closes.
    int runningLevel = -1;
};

State& state() {
    static State value;
    return value;
}

int currentLoopLevel() {
    return QThread::currentThread()->loopLevel();
}

int depthOf(const QWidget* widget) {
    int depth = 0;
    for (const QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget()) {
        ++depth;
    }
    return depth;
}

template <class Call>
void runGuarded(const char* what, Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        qCCritical(lcOrvMicrotask).noquote() << what << "threw:" << e.what();
    } catch (...) {
        qCCritical(lcOrvMicrotask).noquote() << what << "threw a non-standard exception";
    }
}

} // namespace

void OrvMicrotaskQueue::schedule(std::function<void()> task) {
    if (!task) {
        return;
    }
    state().microtasks.push_back(std::move(task));
    ensurePass();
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
    return !state().microtasks.empty();
}

void OrvMicrotaskQueue::scheduleRebuild(QWidget* widget, std::function<void()> rebuild) {
    if (widget == nullptr || !rebuild) {
        return;
    }
    state().rebuilds.push_back({widget, std::move(rebuild)});
    ensurePass();
}

void OrvMicrotaskQueue::ensurePass() {
    State& s = state();
    if (s.posted || s.runningLevel == currentLoopLevel()) {
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        qCCritical(lcOrvMicrotask) << "No application object: the deferred work waits for one";
        return;
    }
    s.posted = true;
    QMetaObject::invokeMethod(app, &OrvMicrotaskQueue::runPass, Qt::QueuedConnection);
}

void OrvMicrotaskQueue::runPass() {
    State& s = state();
    s.posted = false;
    const int outerLevel = s.runningLevel;
    s.runningLevel = currentLoopLevel();
    int round = 0;
    for (;;) {
        drainMicrotasks();
        if (s.rebuilds.empty()) {
            break;
        }
        if (++round > maxRounds) {
            qCCritical(lcOrvMicrotask).noquote()
                << "Rebuilds still asked for after" << maxRounds
                << "rounds in one pass; the rest runs in the next pass";
            s.runningLevel = outerLevel;
            ensurePass();
            return;
        }
        runRebuilds();
    }
    s.runningLevel = outerLevel;
}

void OrvMicrotaskQueue::drainMicrotasks() {
    auto& tasks = state().microtasks;
    while (!tasks.empty()) {
        std::function<void()> task = std::move(tasks.front());
        tasks.pop_front();
        runGuarded("Microtask", task);
    }
}

void OrvMicrotaskQueue::runRebuilds() {
    // Rebuilds asked for from here on belong to the next round.
    std::vector<Rebuild> due = std::exchange(state().rebuilds, {});
    std::erase_if(due, [](const Rebuild& r) { return r.widget.isNull(); });
    for (Rebuild& r : due) {
        r.depth = depthOf(r.widget.data());
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Rebuild& a, const Rebuild& b) { return a.depth < b.depth; });
    for (Rebuild& r : due) {
        // A parent's rebuild may have deleted the child.
        if (!r.widget.isNull()) {
            runGuarded("Rebuild", r.run);
        }
    }
}

} // namespace tallyscope
