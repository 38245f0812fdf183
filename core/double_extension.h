#pragma once

namespace tallyscope {

// Equal within an absolute tolerance of 1e-9; two NaNs are equal.
bool equals(double value, double other) noexcept;
bool notEquals(double value, double other) noexcept;
// The number as a fraction of 255, rounded half away from zero, low 8 bits kept.
int toInt8(double value) noexcept;

} // namespace tallyscope
