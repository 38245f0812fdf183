/*
 * Turns ISO 8601-style date-time text into Timestamp values and converts day counts to and from
 * proleptic Gregorian dates. tryParse chooses the year's length and reads the month and day,
 * parseTimeOfDay reads the rest, and makeTimestamp scales the fields to microseconds and rejects
 * any value beyond maxDaysFromEpoch. Text with Z or a numeric offset becomes a UTC value, while
 * text without a zone stays in the local wall-clock frame. civil, year, month and toDateTime split
 * the microseconds back using the same day arithmetic.
 */
#include "models/timestamp.h"

#include <QDate>
#include <QTime>
#include <QTimeZone>

namespace tallyscope {

namespace {

// The limits are symmetric around the epoch: a value is accepted when its size is at most
// maxDaysFromEpoch whole days, measured either in seconds or in microseconds.
constexpr std::int64_t secondsPerDay = 86'400;
constexpr std::int64_t maxSeconds = Timestamp::maxDaysFromEpoch * secondsPerDay;
constexpr std::int64_t maxMicros = maxSeconds * Timestamp::microsPerSecond;
// Larger than any offset between local time and UTC.
constexpr std::int64_t offsetMarginSeconds = 2 * secondsPerDay;
constexpr std::int64_t julianDayOfEpoch = 2'440'588;

// Rounds toward negative infinity, unlike C++ division, which truncates. floorDiv(-1, 86400) is -1
// where -1 / 86400 is 0, so times before 1970 fall on the previous day.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) noexcept {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr bool isDigit(char16_t c) noexcept {
    return c >= u'0' && c <= u'9';
}

// Reads exactly two digits at `pos`; leaves `pos` alone when there are none.
bool readTwoDigits(const char16_t* s, qsizetype n, qsizetype& pos, int& value) noexcept {
    if (pos + 2 > n || !isDigit(s[pos]) || !isDigit(s[pos + 1])) {
        return false;
    }
    value = (s[pos] - u'0') * 10 + (s[pos + 1] - u'0');
    pos += 2;
    return true;
}

// ":?dd" as one optional unit: either all of it or nothing is consumed.
bool readColonTwoDigits(const char16_t* s, qsizetype n, qsizetype& pos, int& value) noexcept {
    qsizetype at = pos;
    if (at < n && s[at] == u':') {
        ++at;
    }
    if (!readTwoDigits(s, n, at, value)) {
        return false;
    }
    pos = at;
    return true;
}

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int micro = 0;
    bool utc = false;
    int offsetMinutes = 0;
};

// Everything after the date: nothing, or a time with an optional zone. Every optional
// unit is greedy and a shorter choice could never reach the end of the text, so one
// pass decides exactly as a backtracking matcher would.
bool parseTimeOfDay(const char16_t* s, qsizetype n, qsizetype pos, TimeOfDay& t) noexcept {
    // A bare date is accepted and leaves every field of t at zero, so it means local midnight.
    if (pos == n) {
        return true;
    }
    if (s[pos] != u' ' && s[pos] != u'T') {
        return false;
    }
    ++pos;
    if (!readTwoDigits(s, n, pos, t.hour)) {
        return false;
    }
    // A fraction is read only after both minutes and seconds, and only when a digit follows the
    // '.' or ','. Digits past the sixth are consumed but dropped, and shorter fractions are
    // padded, so ".5" gives 500000 and ".1234567" gives 123456 microseconds.
    if (readColonTwoDigits(s, n, pos, t.minute) && readColonTwoDigits(s, n, pos, t.second) &&
        pos + 1 < n && (s[pos] == u'.' || s[pos] == u',') && isDigit(s[pos + 1])) {
        ++pos;
        int digits = 0;
        while (pos < n && isDigit(s[pos])) {
            if (digits < 6) {
                t.micro = t.micro * 10 + (s[pos] - u'0');
                ++digits;
            }
            ++pos;
        }
        for (; digits < 6; ++digits) {
            t.micro *= 10;
        }
    }
    if (pos == n) {
        return true;
    }
    qsizetype at = pos;
    if (s[at] == u' ') {
        ++at;
    }
    if (at < n && (s[at] == u'z' || s[at] == u'Z')) {
        t.utc = true;
        return at + 1 == n;
    }
    if (at < n && (s[at] == u'+' || s[at] == u'-')) {
        const int sign = s[at] == u'-' ? -1 : 1;
        ++at;
        int hours = 0;
        int minutes = 0;
        if (!readTwoDigits(s, n, at, hours)) {
            return false;
        }
        readColonTwoDigits(s, n, at, minutes);
        t.utc = true;
        // An offset marks the value as UTC, and makeTimestamp subtracts it, so "10:00+02:00"
        // becomes 08:00 UTC. The offset's minutes are optional, and nothing may follow them.
        t.offsetMinutes = sign * (hours * 60 + minutes);
        return at == n;
    }
    return false;
}

// Seconds by which the machine's local time is ahead of UTC at a wall-clock time.
std::int64_t localOffsetSeconds(std::int64_t wallSeconds) {
    const std::int64_t days = floorDiv(wallSeconds, secondsPerDay);
    const auto secondOfDay = static_cast<int>(wallSeconds - days * secondsPerDay);
    const QDateTime local(QDate::fromJulianDay(days + julianDayOfEpoch),
                          QTime::fromMSecsSinceStartOfDay(secondOfDay * 1000), Qt::LocalTime);
    if (local.isValid()) {
        return local.offsetFromUtc();
    }
    // A wall-clock time skipped by a daylight-saving change has no offset of its own.
    return QTimeZone::systemTimeZone().offsetFromUtc(
        QDateTime::fromMSecsSinceEpoch(wallSeconds * 1000, Qt::UTC));
}

std::optional<Timestamp> makeTimestamp(std::int64_t year, int month, int day, const TimeOfDay& t) {
    const std::int64_t days = daysFromCivil(year, month, day);
    // Years have at most six digits, so this cannot overflow; the range checks below
    // come before anything is scaled to microseconds.
    const std::int64_t seconds = days * secondsPerDay + t.hour * std::int64_t{3600} +
                                 (t.minute - t.offsetMinutes) * std::int64_t{60} + t.second;
    if (t.utc) {
        // Checking seconds first keeps the scaling to microseconds within range. Because t.micro
        // is never negative, only the upper bound can still be crossed afterwards.
        if (seconds > maxSeconds || seconds < -maxSeconds) {
            return std::nullopt;
        }
        const std::int64_t micros = seconds * Timestamp::microsPerSecond + t.micro;
        if (micros > maxMicros) {
            return std::nullopt;
        }
        return Timestamp(micros, true);
    }
    // A local value first gets two extra days of slack on each side, because its UTC instant
    // differs by the local offset. Values outside even that range are rejected without asking the
    // time zone.
    if (seconds > maxSeconds + offsetMarginSeconds || seconds < -maxSeconds - offsetMarginSeconds) {
        return std::nullopt;
    }
    const std::int64_t micros = seconds * Timestamp::microsPerSecond + t.micro;
    // Only inside the two-day bands next to the limits is the wall-clock time turned into an
    // instant with the machine's offset and checked against maxMicros. Elsewhere no offset can
    // push the value out of range, so the time-zone lookup is skipped.
    if (seconds > maxSeconds - offsetMarginSeconds || seconds < -maxSeconds + offsetMarginSeconds) {
        const std::int64_t instant =
            micros - localOffsetSeconds(seconds) * Timestamp::microsPerSecond;
        if (instant > maxMicros || instant < -maxMicros) {
            return std::nullopt;
        }
    }
    return Timestamp(micros, false);
}

} // namespace

// Counts years from March, so a leap day is the last day of its year, and splits them into
// 400-year eras of 146097 days. Months outside 1..12 carry into the year, so month 13 of 2023 is
// January 2024. For 1970-01-01: y is 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra
// 135080, and 4*146097 + 135080 - 719468 gives 0.
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) noexcept {
    const std::int64_t monthIndex = month - 1;
    year += floorDiv(monthIndex, 12);
    const std::int64_t m = monthIndex - floorDiv(monthIndex, 12) * 12 + 1;
    const std::int64_t y = m <= 2 ? year - 1 : year;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra - 719'468;
}

// Inverse of daysFromCivil. For days = 0: era is 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306
// and mp 10, which give day 1, month 1 and year 1970. mp counts months from March, so January and
// February add one to the year.
void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) noexcept {
    const std::int64_t z = days + 719'468;
    const std::int64_t era = floorDiv(z, 146'097);
    const std::int64_t dayOfEra = z - era * 146'097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

std::optional<Timestamp> Timestamp::tryParse(QStringView text) {
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    qsizetype start = 0;
    bool negative = false;
    if (n > 0 && (s[0] == u'+' || s[0] == u'-')) {
        negative = s[0] == u'-';
        start = 1;
    }
    qsizetype run = 0;
    while (start + run < n && run < 7 && isDigit(s[start + run])) {
        ++run;
    }
    // Without dashes the year's length is ambiguous: take the longest that lets the
    // rest of the text match.
    for (qsizetype yearDigits = 6; yearDigits >= 4; --yearDigits) {
        // Dashes are optional, so "20240315" is tried as year 202403 (no day digits remain), then
        // as 20240 (only one day digit remains), and finally as 2024 with month 03 and day 15.
        if (run < yearDigits) {
            continue;
        }
        qsizetype pos = start + yearDigits;
        int month = 0;
        int day = 0;
        if (pos < n && s[pos] == u'-') {
            ++pos;
        }
        if (!readTwoDigits(s, n, pos, month)) {
            continue;
        }
        if (pos < n && s[pos] == u'-') {
            ++pos;
        }
        if (!readTwoDigits(s, n, pos, day)) {
            continue;
        }
        TimeOfDay t;
        if (!parseTimeOfDay(s, n, pos, t)) {
            continue;
        }
        std::int64_t year = 0;
        for (qsizetype i = start; i < start + yearDigits; ++i) {
            year = year * 10 + (s[i] - u'0');
        }
        // Once a split matches the whole text, its result is final: if makeTimestamp rejects it as
        // out of range, no shorter year is tried.
        return makeTimestamp(negative ? -year : year, month, day, t);
    }
    return std::nullopt;
}

Timestamp::Civil Timestamp::civil() const {
    // floorDiv keeps rest within 0..microsPerDay-1, so micros = -1 reads as 1969-12-31
    // 23:59:59.999999 rather than as a negative time of day.
    const std::int64_t days = floorDiv(m_micros, microsPerDay);
    std::int64_t rest = m_micros - days * microsPerDay;
    Civil c{};
    civilFromDays(days, c.year, c.month, c.day);
    c.hour = static_cast<int>(rest / (3600 * microsPerSecond));
    rest %= 3600 * microsPerSecond;
    c.minute = static_cast<int>(rest / (60 * microsPerSecond));
    rest %= 60 * microsPerSecond;
    c.second = static_cast<int>(rest / microsPerSecond);
    c.microsecond = static_cast<int>(rest % microsPerSecond);
    return c;
}

std::int64_t Timestamp::year() const {
    std::int64_t y = 0;
    int m = 0;
    int d = 0;
    civilFromDays(floorDiv(m_micros, microsPerDay), y, m, d);
    return y;
}

int Timestamp::month() const {
    std::int64_t y = 0;
    int m = 0;
    int d = 0;
    civilFromDays(floorDiv(m_micros, microsPerDay), y, m, d);
    return m;
}

QDateTime Timestamp::toDateTime() const {
    const std::int64_t days = floorDiv(m_micros, microsPerDay);
    // Microseconds below one millisecond are dropped, because QTime holds milliseconds. The frame
    // flag picks Qt::UTC or Qt::LocalTime, so a local value shows its stored wall-clock time.
    const auto msOfDay = static_cast<int>((m_micros - days * microsPerDay) / 1000);
    return QDateTime(QDate::fromJulianDay(days + julianDayOfEpoch),
                     QTime::fromMSecsSinceStartOfDay(msOfDay), m_utc ? Qt::UTC : Qt::LocalTime);
}

} // namespace tallyscope
