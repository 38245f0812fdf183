#include "widgets/summary/compact_count.h"

#include "l10n/fixed_texts.h"

#include <cmath>

namespace tallyscope {

namespace {

// Tenths of value, rounded half up from its exact binary value. A finite double is M * 2^e with
// an integer M below 2^53, so 10 * value = 10M * 2^e is split exactly into a whole part and a
// remainder, with no decimal conversion in between that could round a second time.
unsigned __int128 roundedTenths(double value) {
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent);
    const auto mantissa = static_cast<unsigned __int128>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent;
    const unsigned __int128 tenTimes = mantissa * 10;
    if (shift <= 0) {
        return tenTimes << -shift;
    }
    const unsigned __int128 whole = tenTimes >> shift;
    const unsigned __int128 remainder = tenTimes - (whole << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    return remainder >= half ? whole + 1 : whole;
}

} // namespace

QString _fmt(qint64 n) {
    if (n < 1000) {
        return QString::number(n);
    }
    const unsigned __int128 tenths = roundedTenths(static_cast<double>(n) / 1000.0);
    const auto whole = static_cast<quint64>(tenths / 10);
    const auto decimal = static_cast<int>(tenths % 10);
    return QString::number(whole) + u'.' + QString::number(decimal) + fixedText::thousandsSuffix;
}

} // namespace tallyscope
