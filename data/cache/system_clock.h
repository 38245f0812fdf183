#pragma once

#include "data/cache/clock.h"

namespace tallyscope {

// The machine's real-time clock and local time zone.
class SystemClock final : public Clock {
public:
    std::int64_t nowUtcMicros() const override;
    int currentLocalYear() const override;
};

} // namespace tallyscope
