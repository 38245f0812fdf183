#pragma once

#include "data/aggregates/day_range.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace tallyscope {

// The range the user picked: a preset, which moves with today, or a custom range of fixed days.
struct RangeSelection {
    RangePreset preset = RangePreset::allTime;
    // The days of a custom range; nothing for a preset.
    std::optional<DayRange> custom;

    static RangeSelection customDays(DayRange days) { return {RangePreset::custom, days}; }

    // The days in view on `today`; nothing for all time.
    std::optional<DayRange> days(std::int64_t today) const;

    friend bool operator==(const RangeSelection&, const RangeSelection&) = default;
};

// How a selection is kept in the preferences: the preset's name ("last30Days"), or for a custom
// range "custom:2025-01-01/2025-03-31".
QString storedRangeText(const RangeSelection& selection);
// Nothing when the text is none of those forms (or a custom range ends before it starts).
std::optional<RangeSelection> rangeSelectionFromText(QStringView text);

// The day of a "YYYY-MM-DD" text; nothing when it is no such date.
std::optional<std::int64_t> dayFromKey(QStringView key);
// The days of a time chart's key: a month "YYYY-MM" or a day "YYYY-MM-DD".
std::optional<DayRange> daysOfTimeKey(QStringView key);

// A day (days from 1970-01-01) as a date, and back.
QDate dateOfDay(std::int64_t day);
std::int64_t dayOfDate(const QDate& date);
// The day in the locale's short date format.
QString shortDate(const QLocale& locale, std::int64_t day);

} // namespace tallyscope
