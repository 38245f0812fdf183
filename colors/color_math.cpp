/*
 * Converts between 8-bit RGB and HSL with the hexcone formulas and shifts lightness through that
 * round trip. RGB2HSL gives hue in degrees and saturation and lightness as fractions. HSL2RGB
 * normalises them with bound01, then rebuilds each channel with hueToChannel. A NaN is carried
 * through by clampKeepingNan and becomes 0 only in toChannel.
 */
#include "colors/color_math.h"

#include <algorithm>
#include <cmath>

namespace tallyscope {

namespace {

// t is a hue fraction offset by up to a third, and one wrap brings it into 0 to 1. The channel
// then rises from p to q, holds q, falls back, and holds p. Example: p 0, q 1, t 0.1 gives 0.6.
double hueToChannel(double p, double q, double t) noexcept {
    if (t < 0) {
        t += 1;
    }
    if (t > 1) {
        t -= 1;
    }
    if (t < 1.0 / 6) {
        return p + (q - p) * 6 * t;
    }
    if (t < 1.0 / 2) {
        return q;
    }
    if (t < 2.0 / 3) {
        return p + (q - p) * (2.0 / 3 - t) * 6;
    }
    return p;
}

// A NaN (from a NaN given as lightness or saturation) reads as 0 instead of an undefined
// conversion.
int toChannel(double fraction) noexcept {
    // Example: 0.5 * 255 = 127.5, which rounds to 128.
    return std::isnan(fraction) ? 0 : static_cast<int>(std::round(fraction * 255));
}

// Clamp that lets a NaN through, as the lightness steps expect.
double clampKeepingNan(double value, double low, double high) noexcept {
    return value < low ? low : (value > high ? high : value);
}

// Hue, saturation and alpha are kept; only the lightness moves, clamped into 0 to 1.
RGB withLightnessShift(const RGB& rgb, double shift) noexcept {
    const HSL hsl = RGB2HSL(rgb);
    return HSL2RGB(HSL(hsl.hue(), hsl.saturation(), clampKeepingNan(hsl.lightness() + shift, 0, 1),
                       hsl.alpha()));
}

} // namespace

HSL RGB2HSL(const RGB& rgb) noexcept {
    const double r = rgb.red() / 255.0;
    const double g = rgb.green() / 255.0;
    const double b = rgb.blue() / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double l = (max + min) / 2;
    double h = 0;
    double s = 0;
    if (max != min) {
        const double d = max - min;
        s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
        if (max == r) {
            // The added 6 keeps the hue non-negative. Example: r 1, g 0, b 0.5 gives d 1 and h
            // 5.5, which / 6 * 360 is 330 degrees.
            h = (g - b) / d + (g < b ? 6 : 0);
        } else if (max == g) {
            h = (b - r) / d + 2;
        } else {
            h = (r - g) / d + 4;
        }
        h /= 6;
    }
    // The alpha is always 255, whatever the RGB's alpha.
    return HSL(h * 360, s, l, 255);
}

RGB HSL2RGB(const HSL& hsl) noexcept {
    const double h = bound01(hsl.hue(), 360);
    // Saturation and lightness are scaled by 100 so that bound01 clamps them against 100 and
    // returns them to 0 to 1.
    const double s = bound01(hsl.saturation() * 100, 100);
    const double l = bound01(hsl.lightness() * 100, 100);
    double r = l;
    double g = l;
    double b = l;
    if (s != 0) {
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        const double p = 2 * l - q;
        r = hueToChannel(p, q, h + 1.0 / 3);
        g = hueToChannel(p, q, h);
        b = hueToChannel(p, q, h - 1.0 / 3);
    }
    return RGB(toChannel(r), toChannel(g), toChannel(b), 255);
}

double bound01(double n, double max) noexcept {
    if (max != 360) {
        n = clampKeepingNan(n, 0, max);
    }
    // Within 1e-6 of max gives 1 instead of the 0 that fmod would give, so 360 degrees and 100
    // percent both map to 1.
    if (std::fabs(n - max) < 0.000001) {
        return 1;
    }
    double remainder = std::fmod(n, max);
    // fmod keeps n's sign, so a negative remainder is lifted by one max: -30 degrees becomes 330,
    // which is 0.9167.
    if (remainder < 0) {
        remainder += std::fabs(max);
    }
    return remainder / max;
}

RGB lighten(const RGB& rgb, int amount) noexcept {
    return withLightnessShift(rgb, amount / 255.0);
}

RGB darken(const RGB& rgb, int amount) noexcept {
    // Negated as a real: the most negative int has no int negation.
    return withLightnessShift(rgb, -(amount / 255.0));
}

} // namespace tallyscope
