#include "state/future_wrapper.h"

#include "state/orv_logging.h"
#include "state/orv_microtask_queue.h"

#include <exception>
#include <utility>
#include <vector>

namespace tallyscope {

namespace {

std::vector<std::function<void()>>& pendingMicrotasks() {
    static std::vector<std::function<void()>> pending;
    return pending;
}

// True from the scheduling of a drain until the drain finds the list empty, so that callbacks
// handed over meanwhile join that drain instead of starting another one.
bool drainActive = false;

void drain() {
    auto& pending = pendingMicrotasks();
    if (pending.empty()) {
        drainActive = false;
        return;
    }
    std::vector<std::function<void()>> copy = std::exchange(pending, {});
    for (auto& callback : copy) {
        try {
            callback();
        } catch (const std::exception& e) {
            qCCritical(lcFutureWrapper).noquote() << "futureWrapper callback threw:" << e.what();
        } catch (...) {
            qCCritical(lcFutureWrapper) << "futureWrapper callback threw"
                                        << "a non-standard exception";
        }
    }
    if (pending.empty()) {
        drainActive = false;
        return;
    }
    // Callbacks handed over meanwhile: let one microtask turn pass, then repeat.
    OrvMicrotaskQueue::schedule([] { OrvMicrotaskQueue::schedule(drain); });
}

} // namespace

void futureWrapper(std::function<void()> callback) {
    if (!callback) {
        return;
    }
    auto& pending = pendingMicrotasks();
    const bool wasEmpty = pending.empty();
    pending.push_back(std::move(callback));
    if (wasEmpty && !drainActive) {
        drainActive = true;
        OrvMicrotaskQueue::schedule(drain);
    }
}

int futureWrapperPendingCount() {
    return static_cast<int>(pendingMicrotasks().size());
}

} // namespace tallyscope
