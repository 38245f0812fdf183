#pragma once

#include "data/cache/clock.h"

#include <cstdint>

// A clock the test sets: the instant for freshness, the year for the loader.
class FakeClock final : public tallyscope::Clock {
public:
    // 2026-06-15T12:00:00.123456Z
    static constexpr std::int64_t defaultNow = 1'781'524'800'123'456;

    std::int64_t now = defaultNow;
    int year = 2026;

    std::int64_t nowUtcMicros() const override { return now; }
    int currentLocalYear() const override { return year; }
};
