#include "core/string_extension.h"

#include "core/int_extension.h"
#include "core/number_text.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace tallyscope {

bool isWhiteSpace(char16_t c) noexcept {
    // Below space only tab, line feed, vertical tab, form feed and carriage return count; 0x85 is
    // the next candidate, so 0x21..0x84 fail at once.
    if (c <= 0x20) {
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    }
    if (c < 0x85) {
        return false;
    }
    switch (c) {
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

QStringView trimWhiteSpace(QStringView text) noexcept {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpace(text[begin].unicode())) {
        ++begin;
    }
    while (end > begin && isWhiteSpace(text[end - 1].unicode())) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

namespace {

// Replaces every run of two or more white-space characters by one space.
QString collapseRuns(QStringView text) {
    // A first scan looks for two adjacent white-space characters; without such a pair the text is
    // returned as an unchanged copy.
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (; i + 1 < n; ++i) {
        if (isWhiteSpace(text[i].unicode()) && isWhiteSpace(text[i + 1].unicode())) {
            break;
        }
    }
    if (i + 1 >= n) {
        return text.toString();
    }
    QString out;
    out.reserve(n);
    out.append(text.first(i));
    while (i < n) {
        const QChar c = text[i];
        // A lone white-space character is kept as it is: "a\tb  c" becomes "a\tb c".
        if (isWhiteSpace(c.unicode()) && i + 1 < n && isWhiteSpace(text[i + 1].unicode())) {
            while (i < n && isWhiteSpace(text[i].unicode())) {
                ++i;
            }
            out.append(QLatin1Char(' '));
        } else {
            out.append(c);
            ++i;
        }
    }
    return out;
}

qint64 truncateToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // This double is 2^63, so values at or above it, or at or below -2^63, saturate instead of
    // overflowing the cast; the cast truncates toward zero.
    if (value >= 9223372036854775807.0) {
        return std::numeric_limits<qint64>::max();
    }
    if (value <= -9223372036854775808.0) {
        return std::numeric_limits<qint64>::min();
    }
    return static_cast<qint64>(value);
}

} // namespace

QString trimAll(QStringView text) {
    return collapseRuns(trimWhiteSpace(text));
}

QString trimMid(QStringView text) {
    return collapseRuns(text);
}

bool isBlank(QStringView text) noexcept {
    return trimWhiteSpace(text).isEmpty();
}

bool isNotBlank(QStringView text) noexcept {
    return !isBlank(text);
}

bool equalsAny(QStringView text, const QStringList& candidates) noexcept {
    for (const QString& candidate : candidates) {
        if (text == candidate) {
            return true;
        }
    }
    return false;
}

QStringView removeTrailing(QStringView text) noexcept {
    if (!text.isEmpty() && text.back() == u'\r') {
        return text.chopped(1);
    }
    return text;
}

QString afterFirst(QStringView text, QStringView separator) {
    const qsizetype at = text.indexOf(separator);
    if (at < 0) {
        return text.toString();
    }
    return text.sliced(at + separator.size()).toString();
}

QString prefix(QStringView text, QStringView prefixText) {
    QString out;
    out.reserve(prefixText.size() + text.size());
    out.append(prefixText).append(text);
    return out;
}

QString getRange(QStringView text, qsizetype start, std::optional<qsizetype> end) {
    // An end beyond the length is clipped before the check: on "hello", getRange(1, 99) gives
    // "ello".
    qsizetype stop = end ? std::min(*end, text.size()) : text.size();
    if (start < 0 || start > text.size() || stop < start) {
        throw std::out_of_range("getRange: invalid range " + std::to_string(start) + ".." +
                                std::to_string(end.value_or(text.size())) +
                                " of a text of length " + std::to_string(text.size()));
    }
    return text.sliced(start, stop - start).toString();
}

QString slice(QStringView text, qint64 start, std::optional<qint64> end) {
    const qint64 n = text.size();
    if (start < 0) {
        // Negative positions count from the end: on "hello", slice(-3, -1) gives start 2 and stop
        // 4, so "ll". A start still below zero becomes 0, and an empty or inverted range gives an
        // empty text.
        start += n;
    }
    qint64 stop = n;
    if (end) {
        stop = *end < 0 ? *end + n : *end;
        stop = std::min(stop, n);
    }
    start = std::max<qint64>(start, 0);
    if (start < stop) {
        return text.sliced(start, stop - start).toString();
    }
    return QString();
}

QString stringSlice(QStringView text, qint64 start, std::optional<qint64> end) {
    return slice(text, start, end);
}

qint64 toInt(QStringView text) {
    // The whole-number reader comes first, so "0x1F" gives 31. "-3.9" falls to the real reader and
    // truncates to -3, "1.5 KiB" goes to the byte reader as 1536, and anything unread gives 0.
    if (const auto whole = readWhole(text)) {
        return *whole;
    }
    if (const auto real = readReal(text); real && std::isfinite(*real)) {
        return truncateToInt(*real);
    }
    if (const auto bytes = tryParseBytes(text)) {
        return *bytes;
    }
    return 0;
}

double toDouble(QStringView text, double fallback) {
    // The real reader goes first, so "NaN" and "Infinity" come back as such; "0x10" fails it and
    // reads as 16 through the whole-number reader.
    if (const auto real = readReal(text)) {
        return *real;
    }
    if (const auto whole = readWhole(text)) {
        return double(*whole);
    }
    if (const auto bytes = tryParseBytes(text)) {
        return double(*bytes);
    }
    return fallback;
}

} // namespace tallyscope
