/*
 * Holds a colour's channels as given and clamps red, green and blue to 0..255 only when they are
 * read. Alpha is stored, returned and compared without clamping. Comparison and both text forms go
 * through the clamping getters, so colours whose raw red is 300 and 255 compare equal.
 */
#include "colors/rgb.h"

#include <algorithm>

namespace tallyscope {

namespace {

int clampChannel(int value) noexcept {
    return std::clamp(value, 0, 255);
}

int compareInts(int a, int b) noexcept {
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

RGB::RGB(int red, int green, int blue, int alpha) noexcept
    : m_red(red)
    , m_green(green)
    , m_blue(blue)
    , m_alpha(alpha) {}

int RGB::red() const noexcept {
    return clampChannel(m_red);
}

int RGB::green() const noexcept {
    return clampChannel(m_green);
}

int RGB::blue() const noexcept {
    return clampChannel(m_blue);
}

int RGB::compareTo(const RGB& other) const noexcept {
    for (int result : {compareInts(red(), other.red()), compareInts(green(), other.green()),
                       compareInts(blue(), other.blue()), compareInts(m_alpha, other.m_alpha)}) {
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

QString RGB::toString() const {
    return QStringLiteral("RGB(") + toValues() + QLatin1Char(')');
}

QString RGB::toValues() const {
    // Alpha is left out of this text.
    return QStringLiteral("%1, %2, %3").arg(red()).arg(green()).arg(blue());
}

} // namespace tallyscope
