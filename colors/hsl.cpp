/*
 * HSL holds four components, orders them totally and prints them. compareTotal ranks doubles so
 * that compareTo stays consistent with NaN and signed zeros; as a result operator== treats NaN as
 * equal to NaN and -0 as different from 0. shortestDecimal gives the round-trip text used by
 * toString and toValues.
 */
#include "colors/hsl.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace tallyscope {

namespace {

// Example: compareTotal(-0.0, 0.0) is -1, NaN against 5 is 1, and NaN against NaN is 0.
int compareTotal(double a, double b) noexcept {
    if (a < b) {
        return -1;
    }
    if (a > b) {
        return 1;
    }
    const bool aNan = std::isnan(a);
    const bool bNan = std::isnan(b);
    if (aNan || bNan) {
        return aNan == bNan ? 0 : (aNan ? 1 : -1);
    }
    // Equal numbers; only the zeros may still differ by sign.
    const bool aNegative = std::signbit(a);
    const bool bNegative = std::signbit(b);
    return aNegative == bNegative ? 0 : (aNegative ? -1 : 1);
}

// Shortest text that reads back to the same double: plain decimals from 1e-6 up to 1e21,
// exponent form outside, whole numbers with ".0".
QString shortestDecimal(double value) {
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    char buffer[64];
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
    const auto [end, error] =
        plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
              : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    // If to_chars cannot fit the text, it falls back to 17 significant digits.
    if (error != std::errc()) {
        return QString::number(value, 'g', 17);
    }
    QString text = QString::fromLatin1(buffer, end - buffer);
    if (plain) {
        // Shortest fixed output of a whole number has no point, so 3 becomes "3.0".
        if (!text.contains(QLatin1Char('.'))) {
            text += QStringLiteral(".0");
        }
        return text;
    }
    // "1.5e-07" becomes "1.5e-7", "1e+21" stays.
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    // digits skips the 'e' and its sign. Leading exponent zeros are then removed, keeping at least
    // one digit.
    qsizetype digits = e + 2;
    while (digits < text.size() - 1 && text.at(digits) == QLatin1Char('0')) {
        text.remove(digits, 1);
    }
    return text;
}

} // namespace

HSL::HSL(double hue, double saturation, double lightness, int alpha) noexcept
    : m_hue(hue)
    , m_saturation(saturation)
    , m_lightness(lightness)
    , m_alpha(alpha) {}

int HSL::compareTo(const HSL& other) const noexcept {
    for (int result :
         {compareTotal(m_hue, other.m_hue), compareTotal(m_saturation, other.m_saturation),
          compareTotal(m_lightness, other.m_lightness),
          m_alpha < other.m_alpha ? -1 : (m_alpha > other.m_alpha ? 1 : 0)}) {
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

QString HSL::toString() const {
    return QStringLiteral("HSL(") + toValues() + QLatin1Char(')');
}

QString HSL::toValues() const {
    // The alpha is not printed.
    return shortestDecimal(m_hue) + QStringLiteral(", ") + shortestDecimal(m_saturation) +
           QStringLiteral(", ") + shortestDecimal(m_lightness);
}

} // namespace tallyscope
