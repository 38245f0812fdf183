#include "core/number_text.h"

#include "core/string_extension.h"

#include <charconv>
#include <limits>
#include <string>

namespace tallyscope {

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
        bool tiny = false;
        const auto e = number.find_first_of("eE");
        if (e != std::string::npos) {
            tiny = number.find('-', e) != std::string::npos;
        }
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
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
