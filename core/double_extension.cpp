/*
 * Compares doubles with a tolerance and turns a fraction into an 8-bit channel value.
 */
#include "core/double_extension.h"

#include <cmath>
#include <cstdint>

namespace tallyscope {

bool equals(double value, double other) noexcept {
    if (std::isnan(value) && std::isnan(other)) {
        return true;
    }
    const double difference = std::fabs(value - other);
    return !(std::isnan(difference) || difference >= 1e-9);
}

bool notEquals(double value, double other) noexcept {
    return !equals(value, other);
}

int toInt8(double value) noexcept {
    // 0.5 gives 128; 2.0 gives 510 and keeps 254; -1.0 gives -255 and keeps 1.
    const double scaled = std::round(value * 255.0);
    // Non-finite or huge products give 0.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18) {
        return 0;
    }
    return static_cast<int>(static_cast<std::int64_t>(scaled) & 0xFF);
}

} // namespace tallyscope
