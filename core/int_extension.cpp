#include "core/int_extension.h"

#include "core/number_text.h"
#include "core/patterns.h"
#include "core/string_extension.h"

#include <cmath>

namespace tallyscope {

namespace {

// The regular-expression engine finds no match at all in ill-formed UTF-16. To the pattern a
// lone surrogate is just a character that is no part of a number, as U+FFFD is; replacing
// one by the other keeps every position. Nothing is copied when every surrogate is paired.
QString matchableText(QStringView text) {
    QString out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
        } else if (QChar::isSurrogate(c)) {
            if (out.isNull()) {
                out = text.toString();
            }
            out[i] = QChar::ReplacementCharacter;
        }
    }
    return out;
}

} // namespace

std::optional<qint64> tryParseBytes(QStringView text) {
    const QString repaired = matchableText(text);
    const QStringView subject = repaired.isNull() ? text : QStringView(repaired);
    const QRegularExpressionMatch match = reDouble().match(trimWhiteSpace(subject));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QStringView number = match.capturedView(1);
    const std::optional<double> value = readReal(number);
    if (!value) {
        return std::nullopt;
    }
    const QString rest = afterFirst(text, number);
    const QStringView unit = trimWhiteSpace(rest);
    if (unit.isEmpty()) {
        return std::nullopt;
    }
    static constexpr QStringView powers = u"BKMGTPEZY";
    const qsizetype power = powers.indexOf(unit.front().toUpper());
    if (power < 0) {
        return std::nullopt;
    }
    const qint64 base = unit.contains(u'i', Qt::CaseInsensitive) ? 1024 : 1000;
    qint64 multiplier = 1;
    for (qsizetype i = 0; i < power; ++i) {
        if (__builtin_mul_overflow(multiplier, base, &multiplier)) {
            return std::nullopt; // Z and Y do not fit into 64 bits
        }
    }
    const double bytes = std::trunc(*value * double(multiplier));
    if (!std::isfinite(bytes) || bytes >= 9223372036854775808.0 || bytes < -9223372036854775808.0) {
        return std::nullopt;
    }
    return static_cast<qint64>(bytes);
}

} // namespace tallyscope
