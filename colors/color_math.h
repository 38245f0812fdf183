#pragma once

#include "colors/hsl.h"
#include "colors/rgb.h"

namespace tallyscope {

// The HSL of the same colour; channels are clamped into 0 to 255 first.
HSL RGB2HSL(const RGB& rgb) noexcept;

// The RGB of the same colour, channels rounded half away from zero. Saturation and lightness
// are clamped into 0 to 1; a hue of 360 is a full turn.
RGB HSL2RGB(const HSL& hsl) noexcept;

// n brought into 0 to 1 relative to max. Unless max is 360 (a hue, which wraps), n is first
// clamped into 0 to max.
double bound01(double n, double max) noexcept;

// The colour with its lightness raised (lighten) or lowered (darken) by amount / 255, clamped.
RGB lighten(const RGB& rgb, int amount) noexcept;
RGB darken(const RGB& rgb, int amount) noexcept;

} // namespace tallyscope
