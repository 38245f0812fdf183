#include "data/records/timestamp.h"

#include <QDate>
#include <QTime>
#include <QTimeZone>

#include <initializer_list>
#include <type_traits>

namespace tallyscope {

namespace {

constexpr std::int64_t secondsPerDay = 86'400;
constexpr std::int64_t maxSeconds = Timestamp::maxDaysFromEpoch * secondsPerDay;
constexpr std::int64_t maxMicros = maxSeconds * Timestamp::microsPerSecond;
// Larger than any offset between local time and UTC.
constexpr std::int64_t offsetMarginSeconds = 2 * secondsPerDay;
constexpr std::int64_t julianDayOfEpoch = 2'440'588;

constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) noexcept {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Code units are compared as unsigned numbers, so a UTF-8 byte of a multi-byte sequence
// never equals an ASCII character and the grammar reads bytes and UTF-16 alike.
template <typename Char>
constexpr auto unit(Char c) noexcept {
    return static_cast<std::make_unsigned_t<Char>>(c);
}

template <typename Char>
constexpr bool isDigit(Char c) noexcept {
    return unit(c) - unsigned{'0'} <= 9;
}

template <typename Char>
constexpr int digitValue(Char c) noexcept {
    return static_cast<int>(unit(c) - unsigned{'0'});
}

// A read position in the text; every step either consumes what it asks for or
// leaves the position unchanged.
template <typename Char>
struct Cursor {
    const Char* p;
    const Char* end;

    bool atEnd() const noexcept { return p == end; }
    bool accept(char c) noexcept {
        if (p != end && unit(*p) == unsigned(c)) {
            ++p;
            return true;
        }
        return false;
    }
    bool twoDigits(int& value) noexcept {
        if (end - p < 2 || !isDigit(p[0]) || !isDigit(p[1])) {
            return false;
        }
        value = digitValue(p[0]) * 10 + digitValue(p[1]);
        p += 2;
        return true;
    }
    // ":?dd" as one optional unit.
    bool colonTwoDigits(int& value) noexcept {
        Cursor c = *this;
        c.accept(':');
        if (!c.twoDigits(value)) {
            return false;
        }
        *this = c;
        return true;
    }
};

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
template <typename Char>
bool parseTimeOfDay(Cursor<Char> c, TimeOfDay& t) noexcept {
    if (c.atEnd()) {
        return true;
    }
    if (!c.accept(' ') && !c.accept('T')) {
        return false;
    }
    if (!c.twoDigits(t.hour)) {
        return false;
    }
    if (c.colonTwoDigits(t.minute) && c.colonTwoDigits(t.second) && c.end - c.p >= 2 &&
        (unit(c.p[0]) == '.' || unit(c.p[0]) == ',') && isDigit(c.p[1])) {
        ++c.p;
        int digits = 0;
        for (; !c.atEnd() && isDigit(*c.p); ++c.p) {
            if (digits < 6) {
                t.micro = t.micro * 10 + digitValue(*c.p);
                ++digits;
            }
        }
        for (; digits < 6; ++digits) {
            t.micro *= 10;
        }
    }
    if (c.atEnd()) {
        return true;
    }
    c.accept(' ');
    if (c.accept('z') || c.accept('Z')) {
        t.utc = true;
        return c.atEnd();
    }
    const bool minus = c.accept('-');
    if (minus || c.accept('+')) {
        int hours = 0;
        int minutes = 0;
        if (!c.twoDigits(hours)) {
            return false;
        }
        c.colonTwoDigits(minutes);
        t.utc = true;
        t.offsetMinutes = (minus ? -1 : 1) * (hours * 60 + minutes);
        return c.atEnd();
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

// Inlined into the parser, which calls it once per line.
[[gnu::always_inline]] inline std::int64_t civilToDays(std::int64_t year, std::int64_t month,
                                                       std::int64_t day) noexcept {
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

[[gnu::always_inline]] inline std::optional<Timestamp> makeTimestamp(std::int64_t year, int month,
                                                                     int day, const TimeOfDay& t) {
    const std::int64_t days = civilToDays(year, month, day);
    // Years have at most six digits, so this cannot overflow; the range checks below
    // come before anything is scaled to microseconds.
    const std::int64_t seconds = days * secondsPerDay + t.hour * std::int64_t{3600} +
                                 (t.minute - t.offsetMinutes) * std::int64_t{60} + t.second;
    if (t.utc) {
        if (seconds > maxSeconds || seconds < -maxSeconds) {
            return std::nullopt;
        }
        const std::int64_t micros = seconds * Timestamp::microsPerSecond + t.micro;
        if (micros > maxMicros) {
            return std::nullopt;
        }
        return Timestamp(micros, true);
    }
    if (seconds > maxSeconds + offsetMarginSeconds || seconds < -maxSeconds - offsetMarginSeconds) {
        return std::nullopt;
    }
    const std::int64_t micros = seconds * Timestamp::microsPerSecond + t.micro;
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

std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) noexcept {
    return civilToDays(year, month, day);
}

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

namespace {

template <typename Char>
bool digitsAt(const Char* p, std::initializer_list<int> positions) noexcept {
    for (const int i : positions) {
        if (!isDigit(p[i])) {
            return false;
        }
    }
    return true;
}

template <typename Char>
int twoDigitsAt(const Char* p) noexcept {
    return digitValue(p[0]) * 10 + digitValue(p[1]);
}

// "YYYY-MM-DD HH:MM:SS" (or with "T"), bare or followed by ".ffffff" or "Z": nearly
// every line of a year file. Nothing when the text has another layout; the grammar
// then decides.
template <typename Char>
std::optional<std::optional<Timestamp>> tryCommonLayout(const Char* p, const Char* end) {
    const std::ptrdiff_t length = end - p;
    if (length < 19 || unit(p[4]) != '-' || unit(p[7]) != '-' ||
        (unit(p[10]) != ' ' && unit(p[10]) != 'T') || unit(p[13]) != ':' || unit(p[16]) != ':' ||
        !digitsAt(p, {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})) {
        return std::nullopt;
    }
    TimeOfDay t;
    if (length == 26 && unit(p[19]) == '.' && digitsAt(p, {20, 21, 22, 23, 24, 25})) {
        for (int i = 20; i < 26; ++i) {
            t.micro = t.micro * 10 + digitValue(p[i]);
        }
    } else if (length == 20 && unit(p[19]) == 'Z') {
        t.utc = true;
    } else if (length != 19) {
        return std::nullopt;
    }
    t.hour = twoDigitsAt(p + 11);
    t.minute = twoDigitsAt(p + 14);
    t.second = twoDigitsAt(p + 17);
    const std::int64_t year = twoDigitsAt(p) * 100 + twoDigitsAt(p + 2);
    return makeTimestamp(year, twoDigitsAt(p + 5), twoDigitsAt(p + 8), t);
}

template <typename Char>
std::optional<Timestamp> parseTime(const Char* const begin, const Char* const end) {
    if (const auto common = tryCommonLayout(begin, end)) {
        return *common;
    }
    Cursor<Char> c{begin, end};
    const bool negative = c.accept('-');
    if (!negative) {
        c.accept('+');
    }
    const Char* const yearBegin = c.p;
    qsizetype run = 0;
    while (run < 7 && run < c.end - c.p && isDigit(c.p[run])) {
        ++run;
    }
    // Without dashes the year's length is ambiguous; at most one length lets the
    // rest of the text match, as what follows the day must be a space, a "T" or
    // the end.
    for (qsizetype yearDigits = 4; yearDigits <= 6 && yearDigits <= run; ++yearDigits) {
        Cursor<Char> d{yearBegin + yearDigits, c.end};
        int month = 0;
        int day = 0;
        d.accept('-');
        if (!d.twoDigits(month)) {
            continue;
        }
        d.accept('-');
        if (!d.twoDigits(day)) {
            continue;
        }
        TimeOfDay t;
        if (!parseTimeOfDay(d, t)) {
            continue;
        }
        std::int64_t year = 0;
        for (const Char* q = yearBegin; q != yearBegin + yearDigits; ++q) {
            year = year * 10 + digitValue(*q);
        }
        return makeTimestamp(negative ? -year : year, month, day, t);
    }
    return std::nullopt;
}

} // namespace

std::optional<Timestamp> Timestamp::tryParse(QStringView text) {
    return parseTime(text.utf16(), text.utf16() + text.size());
}

std::optional<Timestamp> Timestamp::tryParseUtf8(QByteArrayView text) {
    return parseTime(text.data(), text.data() + text.size());
}

Timestamp::Civil Timestamp::civil() const {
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
    const QDate date = QDate::fromJulianDay(days + julianDayOfEpoch);
    const QTime time =
        QTime::fromMSecsSinceStartOfDay(static_cast<int>((m_micros - days * microsPerDay) / 1000));
    if (m_utc) {
        return QDateTime(date, time, Qt::UTC);
    }
    QDateTime local(date, time, Qt::LocalTime);
    if (!local.isValid()) {
        // Skipped by a daylight-saving change: read with the offset of the day before,
        // so 02:30 in a gap from 02:00 to 03:00 shows as 03:30.
        const QDateTime dayBefore(date.addDays(-1), time, Qt::LocalTime);
        if (dayBefore.isValid()) {
            local = dayBefore.addSecs(86'400);
        }
    }
    return local;
}

} // namespace tallyscope
