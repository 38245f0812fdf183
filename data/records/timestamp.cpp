#include "data/records/timestamp.h"

#include <QDate>
#include <QTime>
#include <QTimeZone>

#include <array>
#include <bit>
#include <cstring>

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

// After the hour: optional minutes, seconds only after minutes (parseAfterHour), a
// fraction only after seconds, then an optional zone. Every optional unit is greedy and a
// shorter choice could never reach the end of the text, so one pass decides exactly as a
// backtracking matcher would.
template <typename Char>
bool parseAfterSeconds(Cursor<Char> c, TimeOfDay& t, bool seconds) noexcept {
    if (seconds && c.end - c.p >= 2 && (unit(c.p[0]) == '.' || unit(c.p[0]) == ',') &&
        isDigit(c.p[1])) {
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

template <typename Char>
bool parseAfterHour(Cursor<Char> c, TimeOfDay& t) noexcept {
    const bool seconds = c.colonTwoDigits(t.minute) && c.colonTwoDigits(t.second);
    return parseAfterSeconds(c, t, seconds);
}

// Everything after the date: nothing, or a time with an optional zone.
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
    return parseAfterHour(c, t);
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
int twoDigitsAt(const Char* p) noexcept {
    return digitValue(p[0]) * 10 + digitValue(p[1]);
}

// "YYYY-MM-DD HH:MM:SS" or with "T" between date and time: the start of nearly every time
// in a year file. Written out, as a loop over the positions is not unrolled.
template <typename Char>
bool isCommonStart(const Char* p) noexcept {
    const auto notDigit = [p](int i) -> unsigned {
        return unsigned(unit(p[i])) - unsigned{'0'} > 9;
    };
    return unit(p[4]) == '-' && unit(p[7]) == '-' && (unit(p[10]) == ' ' || unit(p[10]) == 'T') &&
           unit(p[13]) == ':' && unit(p[16]) == ':' &&
           !(notDigit(0) | notDigit(1) | notDigit(2) | notDigit(3) | notDigit(5) | notDigit(6) |
             notDigit(8) | notDigit(9) | notDigit(11) | notDigit(12) | notDigit(14) | notDigit(15) |
             notDigit(17) | notDigit(18));
}

// The same for bytes, eight at a time.
template <>
bool isCommonStart(const char* p) noexcept {
    if constexpr (std::endian::native != std::endian::little) {
        return isCommonStart<unsigned char>(reinterpret_cast<const unsigned char*>(p));
    }
    std::uint64_t start;  // "YYYY-MM-"
    std::uint64_t middle; // "DD HH:MM"
    std::uint64_t end;    // "HH:MM:SS"
    std::memcpy(&start, p, 8);
    std::memcpy(&middle, p + 8, 8);
    std::memcpy(&end, p + 11, 8);
    // Bit 7 of a byte is set where it is no digit: the byte minus '0' is above 9 (0x0A plus
    // 0x76 reaches bit 7, without a carry into the next byte) or above 0x7F.
    const auto notDigits = [](std::uint64_t word) {
        const std::uint64_t x = word ^ 0x3030'3030'3030'3030ULL;
        return ((x & 0x7F7F'7F7F'7F7F'7F7FULL) + 0x7676'7676'7676'7676ULL) | x;
    };
    const std::uint64_t wrong = (notDigits(start) & 0x0080'8000'8080'8080ULL) |
                                (notDigits(middle) & 0x8080'0080'8000'8080ULL) |
                                (notDigits(end) & 0x8080'0000'0000'0000ULL) |
                                ((start & 0xFF00'00FF'0000'0000ULL) ^ 0x2D00'002D'0000'0000ULL) |
                                ((end & 0x0000'FF00'00FF'0000ULL) ^ 0x0000'3A00'003A'0000ULL);
    return wrong == 0 && (p[10] == ' ' || p[10] == 'T');
}

// Days before each month in a year that starts in March.
constexpr unsigned daysBeforeMonth[13] = {0, 306, 337, 0, 31, 61, 92, 122, 153, 184, 214, 245, 275};

// Days from 1970-01-01 for a year from 1 and a month from 1 to 12, as civilToDays counts
// them, in unsigned arithmetic that needs no floor divisions.
constexpr std::int64_t computedCivilToDays(unsigned year, unsigned month, unsigned day) noexcept {
    const unsigned y = month <= 2 ? year - 1 : year;
    const unsigned era = y / 400;
    const unsigned yearOfEra = y - era * 400;
    const unsigned dayOfEra =
        yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + daysBeforeMonth[month] + day - 1;
    return std::int64_t(era) * 146'097 + dayOfEra - 719'468;
}

// Days from 1970-01-01 to 1 January of each year from 1900 to 2155 (and of 2156, for the
// length of 2155): the years of nearly every record, looked up instead of computed.
constexpr unsigned firstTableYear = 1900;
constexpr auto januaryFirsts = [] {
    std::array<std::int64_t, 257> days{};
    for (unsigned i = 0; i < days.size(); ++i) {
        days[i] = computedCivilToDays(firstTableYear + i, 1, 1);
    }
    return days;
}();
constexpr unsigned daysBeforeInYear[13] = {0,   0,   31,  59,  90,  120, 151,
                                           181, 212, 243, 273, 304, 334};

constexpr std::int64_t commonCivilToDays(unsigned year, unsigned month, unsigned day) noexcept {
    const unsigned index = year - firstTableYear;
    if (index >= januaryFirsts.size() - 1) {
        return computedCivilToDays(year, month, day);
    }
    const std::int64_t start = januaryFirsts[index];
    const bool leapDayBefore = month > 2 && januaryFirsts[index + 1] - start == 366;
    return start + daysBeforeInYear[month] + (leapDayBefore ? 1 : 0) + day - 1;
}

// The common start read at once, the rest by the grammar: any time that starts like this
// can only match with these fields.
template <typename Char>
std::optional<Timestamp> parseCommonTime(const Char* p, const Char* end) {
    TimeOfDay t;
    t.hour = twoDigitsAt(p + 11);
    t.minute = twoDigitsAt(p + 14);
    t.second = twoDigitsAt(p + 17);
    if (end - p != 19 && !parseAfterSeconds(Cursor<Char>{p + 19, end}, t, true)) {
        return std::nullopt;
    }
    const auto year = unsigned(twoDigitsAt(p) * 100 + twoDigitsAt(p + 2));
    const auto month = unsigned(twoDigitsAt(p + 5));
    const auto day = unsigned(twoDigitsAt(p + 8));
    if (year == 0 || month == 0 || month > 12) {
        return makeTimestamp(year, int(month), int(day), t);
    }
    // Four-digit years lie far inside the range: no range check, no time-zone look-up.
    const std::int64_t seconds = commonCivilToDays(year, month, day) * secondsPerDay +
                                 t.hour * std::int64_t{3600} +
                                 (t.minute - t.offsetMinutes) * std::int64_t{60} + t.second;
    return Timestamp(seconds * Timestamp::microsPerSecond + t.micro, t.utc);
}

// Out of line, so that the common case does not pay for its registers.
template <typename Char>
[[gnu::noinline]] std::optional<Timestamp> parseAnyTime(const Char* const begin,
                                                        const Char* const end) {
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

template <typename Char>
std::optional<Timestamp> parseTime(const Char* const begin, const Char* const end) {
    if (end - begin >= 19 && isCommonStart(begin)) {
        return parseCommonTime(begin, end);
    }
    return parseAnyTime(begin, end);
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
