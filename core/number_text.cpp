#include "core/number_text.h"

#include "core/string_extension.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>

namespace tallyscope {

namespace {

// The power of ten of the first significant digit of a decimal number text (digits, an
// optional point and fraction, an optional exponent), the exponent included: 2 for "123",
// -3 for "0.00123e0", 0 for "12e-1". Only its sign matters, so it saturates far beyond any
// double. Zero has no significant digit and counts as very small.
long long decimalMagnitude(std::string_view number) {
    constexpr long long saturation = 1'000'000'000'000LL;
    const std::size_t exponentAt = std::min(number.find_first_of("eE"), number.size());
    const std::string_view mantissa = number.substr(0, exponentAt);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) {
        return -saturation;
    }
    long long magnitude = first < point ? static_cast<long long>(point - first) - 1
                                        : -static_cast<long long>(first - point);
    if (exponentAt < number.size()) {
        std::size_t i = exponentAt + 1;
        const bool negative = number[i] == '-';
        if (number[i] == '+' || number[i] == '-') {
            ++i;
        }
        long long exponent = 0;
        for (; i < number.size(); ++i) {
            exponent = std::min(exponent * 10 + (number[i] - '0'), saturation);
        }
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude;
}

} // namespace

std::optional<double> readReal(QStringView text) {
    QStringView t = trimWhiteSpace(text);
    if (t.isEmpty()) {
        return std::nullopt;
    }
    std::string ascii;
    ascii.reserve(std::size_t(t.size()));
    for (QChar c : t) {
        if (c.unicode() > 0x7F) {
            return std::nullopt;
        }
        ascii.push_back(char(c.unicode()));
    }
    qsizetype pos = 0;
    bool negative = false;
    if (ascii[0] == '+' || ascii[0] == '-') {
        negative = ascii[0] == '-';
        pos = 1;
    }
    const std::string_view body(ascii.data() + pos, ascii.size() - std::size_t(pos));
    if (body == "NaN") {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (body == "Infinity") {
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    // digits [. digits] [e [sign] digits], with at least one digit before or after the point
    std::size_t i = 0;
    std::size_t intDigits = 0;
    std::size_t fracDigits = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
        ++i;
        ++intDigits;
    }
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
            ++i;
            ++fracDigits;
        }
    }
    if (intDigits + fracDigits == 0) {
        return std::nullopt;
    }
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            ++i;
        }
        std::size_t expDigits = 0;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0) {
            return std::nullopt;
        }
    }
    if (i != body.size()) {
        return std::nullopt;
    }
    double value = 0;
    // from_chars rejects "5." and a leading '+', so normalise both first.
    std::string number(body);
    if (number.back() == '.') {
        number.pop_back();
    }
    const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Overflow reads as infinity, underflow as zero, like a plain decimal reader.
        value = decimalMagnitude(number) >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (res.ec != std::errc() || res.ptr != number.data() + number.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<qint64> readWhole(QStringView text) {
    QStringView t = trimWhiteSpace(text);
    if (t.isEmpty()) {
        return std::nullopt;
    }
    bool negative = false;
    if (t[0] == u'+' || t[0] == u'-') {
        negative = t[0] == u'-';
        t = t.sliced(1);
    }
    int base = 10;
    if (t.size() > 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X')) {
        base = 16;
        t = t.sliced(2);
    }
    if (t.isEmpty()) {
        return std::nullopt;
    }
    // Accumulate as a negative number so that the minimum of 64 bits fits.
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    qint64 acc = 0;
    for (QChar ch : t) {
        const char16_t c = ch.unicode();
        int digit;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (base == 16 && c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else if (base == 16 && c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        } else {
            return std::nullopt;
        }
        if (acc < (min + digit) / base) {
            return std::nullopt;
        }
        acc = acc * base - digit;
    }
    if (!negative) {
        if (acc == min) {
            return std::nullopt;
        }
        return -acc;
    }
    return acc;
}

} // namespace tallyscope
