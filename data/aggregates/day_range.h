#pragma once

#include "data/records/timestamp.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tallyscope {

// Days count from 1970-01-01 (daysFromCivil), each record's in the frame of its own timestamp:
// local wall-clock time as written, or UTC when marked.

// First and last day, both included; first <= last.
struct DayRange {
    std::int64_t first;
    std::int64_t last;
    std::int64_t length() const { return last - first + 1; }
    friend bool operator==(const DayRange&, const DayRange&) = default;
};

enum class RangePreset {
    allTime,
    last7Days,
    last30Days,
    last90Days,
    thisMonth,
    lastMonth,
    thisYear,
    lastYear,
    last12Months,
    custom
};

// The record's calendar day in its own frame.
std::int64_t dayOf(Timestamp t) noexcept;
// Today's date in the system time zone.
std::int64_t localToday(std::int64_t nowUtcMicros);

// The days of a preset relative to `today`; nothing for allTime and custom.
//   lastNDays: [today-N+1, today]; thisMonth: [1st of this month, today];
//   lastMonth: the whole previous calendar month (January -> December of last year);
//   thisYear: [1 January, today]; lastYear: the whole previous calendar year;
//   last12Months: [the same day 12 months earlier + 1 day, today], that day clamped to its
//   month's end (29 February 2024 -> 28 February 2023, so the range starts 1 March 2023).
std::optional<DayRange> presetRange(RangePreset preset, std::int64_t today);

// The period a range is compared with. thisMonth/lastMonth: the same days one calendar month
// earlier (day numbers clamped to that month's end: 1..31 March -> 1..28/29 February);
// thisYear/lastYear: the same days one year earlier (29 February -> 28 February); every other
// preset and custom: the days just before, of the same length. Nothing for allTime.
std::optional<DayRange> previousRange(RangePreset preset, DayRange range);

QString dayKey(std::int64_t day);   // "2025-07-04"
QString monthKey(std::int64_t day); // "2025-07", the key DashboardData::countByYearMonth uses

// Time-chart granularity: days for a range of at most this many days, months otherwise and
// for all time.
constexpr std::int64_t maxDailyRangeDays = 92;

} // namespace tallyscope
