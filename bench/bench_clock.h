#pragma once

// Clocks and memory figures the benchmarks share.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <cstring>
#include <optional>
#include <time.h>

namespace tallyscope::bench {

inline double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// The processor time of the calling thread: on a machine that other work keeps busy, the wall
// time of a step also holds the time the thread waited for a core; this is what it used.
inline double threadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A field of /proc/self/status in KiB ("VmHWM:", "VmRSS:").
inline std::optional<long> statusKib(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLong();
        }
    }
    return std::nullopt;
}

} // namespace tallyscope::bench
