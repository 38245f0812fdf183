/*
 * Turns day numbers into calendar ranges and text keys: presetRange anchors each preset on a given
 * today, previousRange derives the period to compare a range with, and dayKey and monthKey format
 * days. Month arithmetic goes through shiftMonths, which works on a single year * 12 + month index
 * and clamps the day to the target month's length. floorDiv keeps division correct for days and
 * instants before 1970.
 */
#include "data/aggregates/day_range.h"

#include <QDateTime>

#include <algorithm>
#include <string>

namespace tallyscope {

namespace {

// Rounds toward negative infinity, where C++ division truncates toward zero: floorDiv(-1, 12)
// gives -1 instead of 0, so month index -1 becomes December of year -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) noexcept {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A month's length as the gap between its first day and the first of month + 1, e.g. February 2024
// gives 29.
int monthLength(std::int64_t year, int month) {
    return int(daysFromCivil(year, month + 1, 1) - daysFromCivil(year, month, 1));
}

// The same day `months` calendar months away, the day number clamped to that month's end.
std::int64_t shiftMonths(std::int64_t day, int months) {
    std::int64_t year = 0;
    int month = 0;
    int dayOfMonth = 0;
    civilFromDays(day, year, month, dayOfMonth);
    // Months counted from year 0. For a day in March 2024 shifted by -12: 2024 * 12 + 2 - 12 =
    // 24278, which gives toYear 2023 and toMonth 3.
    const std::int64_t index = year * 12 + (month - 1) + months;
    const std::int64_t toYear = floorDiv(index, 12);
    const int toMonth = int(index - toYear * 12) + 1;
    // The day number is clamped, so 31 March 2024 shifted by -1 gives 29 February 2024.
    return daysFromCivil(toYear, toMonth, std::min(dayOfMonth, monthLength(toYear, toMonth)));
}

struct Civil {
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
};

Civil civilOf(std::int64_t day) {
    Civil c;
    civilFromDays(day, c.year, c.month, c.day);
    return c;
}

// Expects 0 <= n <= 99, which months and days always are.
void appendTwoDigits(std::string& text, int n) {
    text += char('0' + n / 10);
    text += char('0' + n % 10);
}

} // namespace

std::int64_t dayOf(Timestamp t) noexcept {
    // Floor division, so a timestamp one microsecond before midnight still falls on the earlier
    // day.
    return floorDiv(t.micros(), Timestamp::microsPerDay);
}

std::int64_t localToday(std::int64_t nowUtcMicros) {
    const QDate date =
        QDateTime::fromMSecsSinceEpoch(floorDiv(nowUtcMicros, 1000)).toLocalTime().date();
    return daysFromCivil(date.year(), date.month(), date.day());
}

std::optional<DayRange> presetRange(RangePreset preset, std::int64_t today) {
    const Civil now = civilOf(today);
    switch (preset) {
    case RangePreset::allTime:
    case RangePreset::custom:
        return std::nullopt;
    case RangePreset::last7Days:
        return DayRange{today - 6, today};
    case RangePreset::last30Days:
        return DayRange{today - 29, today};
    case RangePreset::last90Days:
        return DayRange{today - 89, today};
    case RangePreset::thisMonth:
        // now.day is 1-based, so today - day + 1 is the 1st; on the 1st itself the range is one
        // day long.
        return DayRange{today - now.day + 1, today};
    case RangePreset::lastMonth: {
        const std::int64_t firstOfThisMonth = today - now.day + 1;
        // Last month ends the day before this month's 1st. Shifting a 1st back one month never
        // needs clamping.
        return DayRange{shiftMonths(firstOfThisMonth, -1), firstOfThisMonth - 1};
    }
    case RangePreset::thisYear:
        return DayRange{daysFromCivil(now.year, 1, 1), today};
    case RangePreset::lastYear:
        return DayRange{daysFromCivil(now.year - 1, 1, 1), daysFromCivil(now.year, 1, 1) - 1};
    case RangePreset::last12Months:
        // The + 1 keeps the day twelve months back out of the range: from 15 June 2025 the range
        // starts 16 June 2024.
        return DayRange{shiftMonths(today, -12) + 1, today};
    }
    // Reached only for a value outside the enum's named cases.
    return std::nullopt;
}

std::optional<DayRange> previousRange(RangePreset preset, DayRange range) {
    switch (preset) {
    case RangePreset::allTime:
        return std::nullopt;
    case RangePreset::thisMonth:
    case RangePreset::lastMonth:
        // The two ends are shifted separately, not by the range's length, so the earlier range can
        // be shorter than `range`.
        return DayRange{shiftMonths(range.first, -1), shiftMonths(range.last, -1)};
    case RangePreset::thisYear:
    case RangePreset::lastYear:
        return DayRange{shiftMonths(range.first, -12), shiftMonths(range.last, -12)};
    default:
        // Custom and the fixed-length presets: [10, 16], of length 7, gives [3, 9], which ends the
        // day before range.first.
        return DayRange{range.first - range.length(), range.first - 1};
    }
}

QString dayKey(std::int64_t day) {
    const Civil c = civilOf(day);
    std::string text = std::to_string(c.year);
    text += '-';
    appendTwoDigits(text, c.month);
    text += '-';
    appendTwoDigits(text, c.day);
    // The text holds only digits and '-', so the Latin-1 conversion is exact.
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString monthKey(std::int64_t day) {
    const Civil c = civilOf(day);
    std::string text = std::to_string(c.year);
    text += '-';
    appendTwoDigits(text, c.month);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace tallyscope
