#pragma once

// A measured figure beside its goal, as one line that a person reads and a script splits at
// white space: the word "goal", a name without spaces, the value, its unit, the comparison, the
// goal, "ok" or "MISSED", the word "load" with the load average over 1, 5 and 15 minutes when it
// was taken, and after "#" what was measured:
//
//   goal view.slowest 12.3 ms <= 16 ok load 3.10 2.50 2.00 # the slowest view of all
//
// `grep '^goal '` picks every figure of a run; on a machine shared with other work the load
// average says how far the figure can be trusted.

#include <cstdio>
#include <string>

namespace tallyscope::bench {

// "1.23 0.98 0.75", or "? ? ?" where /proc/loadavg cannot be read.
inline std::string loadAverage() {
    std::string load = "? ? ?";
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        double one = 0;
        double five = 0;
        double fifteen = 0;
        if (std::fscanf(file, "%lf %lf %lf", &one, &five, &fifteen) == 3) {
            char text[64];
            std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
            load = text;
        }
        std::fclose(file);
    }
    return load;
}

enum class Goal { atMost, below, atLeast };

// Prints the line and says whether the goal is met.
inline bool printGoal(const char* name, double value, const char* unit, Goal goal, double target,
                      const char* what) {
    const bool met = goal == Goal::atMost  ? value <= target
                     : goal == Goal::below ? value < target
                                           : value >= target;
    const char* comparison = goal == Goal::atMost ? "<=" : goal == Goal::below ? "<" : ">=";
    std::printf("goal %-34s %9.2f %-5s %-2s %6g %-6s load %s # %s\n", name, value, unit, comparison,
                target, met ? "ok" : "MISSED", loadAverage().c_str(), what);
    std::fflush(stdout);
    return met;
}

} // namespace tallyscope::bench
