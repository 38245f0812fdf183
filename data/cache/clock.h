#pragma once

#include <cstdint>

namespace tallyscope {

// The present moment, as the cache's freshness test and the loader's choice of years see it.
class Clock {
public:
    virtual ~Clock();

    // Microseconds since 1970-01-01T00:00Z.
    virtual std::int64_t nowUtcMicros() const = 0;
    // The calendar year of the present moment in local time.
    virtual int currentLocalYear() const = 0;
};

} // namespace tallyscope
