#pragma once

#include <functional>

namespace tallyscope {

// Hands callback to the shared deferred-callback queue and returns at once. Every callback runs
// exactly once, in the order handed over, on a later microtask turn and never inside this call.
// A callback that throws is logged (severe, "futureWrapper") and the next one still runs.
void futureWrapper(std::function<void()> callback);

// Callbacks handed over and not yet run.
int futureWrapperPendingCount();

} // namespace tallyscope
