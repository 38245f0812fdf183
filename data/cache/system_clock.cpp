#include "data/cache/system_clock.h"

#include <QDate>

#include <chrono>

namespace tallyscope {

std::int64_t SystemClock::nowUtcMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int SystemClock::currentLocalYear() const {
    return QDate::currentDate().year();
}

} // namespace tallyscope
