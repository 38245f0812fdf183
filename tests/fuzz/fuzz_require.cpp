/*
 * On a broken promise, prints it to standard error and aborts the process.
 */
#include "fuzz_targets.h"

#include <cstdio>
#include <cstdlib>

namespace tallyscope::fuzzing {

void require(bool kept, const char* promise) {
    if (!kept) {
        std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
        std::abort();
    }
}

} // namespace tallyscope::fuzzing
