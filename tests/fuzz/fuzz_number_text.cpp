#include "fuzz_targets.h"

#include "core/int_extension.h"
#include "core/number_text.h"
#include "core/string_extension.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <locale.h>

namespace tallyscope::fuzzing {

namespace {

// The text's ASCII characters, or nothing when it holds another one.
std::optional<std::string> asciiOf(QStringView text) {
    std::string ascii;
    for (const QChar c : text) {
        // Any code unit above 0x7F, surrogate halves included, ends the copy with nothing.
        if (c.unicode() > 0x7F) {
            return std::nullopt;
        }
        ascii += char(c.unicode());
    }
    return ascii;
}

// What the C library reads, in the C locale, so that a point is the decimal point.
double strtodInC(const std::string& text) {
    // The locale is made on the first call and reused by every later one, so a point reads as the
    // decimal point whatever the process locale is.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(text.c_str(), nullptr, c);
}

bool sameDouble(double a, double b) {
    // NaNs match by isnan because their bits may differ; every other value matches by bytes, so
    // 0.0 and -0.0 count as different.
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// A whole number as readWhole promises to read it, by the standard library's reader.
std::optional<qint64> wholeByFromChars(const std::string& trimmed) {
    std::string_view t = trimmed;
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    int base = 10;
    // The prefix counts only when a digit may follow, so a bare "0x" stays base 10 and fails at
    // the 'x'.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    }
    // No digits, or a second sign as in "-+5" or "0x-1", reads as no number.
    if (t.empty() || t[0] == '+' || t[0] == '-') {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), magnitude, base);
    // More than 64 bits, or trailing characters as in "12a", read as nothing.
    if (error != std::errc() || end != t.data() + t.size()) {
        return std::nullopt;
    }
    constexpr std::uint64_t limit = std::uint64_t(std::numeric_limits<qint64>::max());
    // A minus allows one more, so 9223372036854775808 reads only as "-9223372036854775808".
    if (magnitude > limit + (negative ? 1 : 0)) {
        return std::nullopt;
    }
    // Negating in unsigned arithmetic wraps, so a magnitude of 2^63 becomes the qint64 minimum.
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

QString withoutLoneSurrogates(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high half followed by a low half is a valid pair; the low half is skipped so that it
        // is not taken as lone.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (text[i].isSurrogate()) {
            text[i] = QChar::ReplacementCharacter;
        }
    }
    return text;
}

} // namespace

void numberTexts(const std::uint8_t* data, std::size_t size) {
    QString text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        // The bytes pair little-endian, so 0x41 0x00 gives 'A'; an odd last byte is dropped.
        text += QChar(char16_t(data[i] | data[i + 1] << 8));
    }

    const QString trimmed = trimAll(text);
    require(trimmed.isEmpty() || (!isWhiteSpace(trimmed.front().unicode()) &&
                                  !isWhiteSpace(trimmed.back().unicode())),
            "trimAll leaves no white space at the ends");
    // The check requires that no two neighbouring characters are both white space.
    for (qsizetype i = 0; i + 1 < trimmed.size(); ++i) {
        require(!isWhiteSpace(trimmed[i].unicode()) || !isWhiteSpace(trimmed[i + 1].unicode()),
                "trimAll leaves no run of white space");
    }

    // The ASCII form comes from trimWhiteSpace, not trimAll, so the inner spacing reaches strtod
    // unchanged.
    const std::optional<std::string> ascii = asciiOf(trimWhiteSpace(text));
    if (const std::optional<double> real = readReal(text); real && ascii) {
        // Only an uppercase N or I, as in NaN or Inf, exempts the text; a lowercase spelling is
        // still compared.
        const bool word = ascii->find_first_of("NI") != std::string::npos;
        require(word || sameDouble(*real, strtodInC(*ascii)),
                "a real number reads as the C library reads it");
    }
    if (ascii) {
        // Nothing must match nothing as well, so a text that neither reader takes passes.
        require(readWhole(text) == wholeByFromChars(*ascii),
                "a whole number reads as the standard library reads it");
    }

    const std::optional<qint64> bytes = tryParseBytes(text);
    // Replacing each lone surrogate with U+FFFD must not change what tryParseBytes returns.
    require(bytes == tryParseBytes(withoutLoneSurrogates(text)),
            "a lone surrogate counts as any other character that is no number");
    // The fallback 7.0 applies only to text that does not read; the check below covers only text
    // that does.
    const double real = toDouble(text, 7.0);
    const qint64 whole = toInt(text);
    if (const std::optional<double> read = readReal(text)) {
        require(sameDouble(real, *read), "toDouble gives the real number first");
    }
    // toInt runs only so that it sees the input; its result is not checked.
    static_cast<void>(whole);
}

} // namespace tallyscope::fuzzing
