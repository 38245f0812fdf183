#pragma once

#include "data/aggregates/dashboard_data.h"
#include "data/aggregates/record_filter.h"

#include <span>
#include <vector>

namespace tallyscope {

enum class TimeUnit { month, day };

// Everything the dashboard shows for one RecordFilter.
struct ViewCounts {
    qint64 total = 0;       // runs in view (every filter)
    qint64 activeUsers = 0; // distinct normalizeUser keys in view, "unknown" not counted
    YearCounts years;       // as DashboardData::countByYear over the records in view
    TimeUnit timeUnit = TimeUnit::month;
    // month: keys "YYYY-MM"; without a range exactly countByYearMonth (months with runs only);
    //        with a range every month the range touches, in order, zeros included.
    // day:   keys "YYYY-MM-DD", every day of the range in order, zeros included.
    TextCounts timeline;
    // Per dimension every key in view, by runs descending (ties in order of first appearance),
    // as DashboardData::countBy over the records in view; a selectable dimension's (the user
    // list's) over every filter but the selection.
    PerDimension<TextCounts> byDimension;
    // Distinct users (not "unknown") of each of the first topAppCount applications of
    // byDimension[app], in the same order.
    std::vector<qint64> topAppUsers;

    static constexpr std::size_t topAppCount = 15;

    friend bool operator==(const ViewCounts&, const ViewCounts&) = default;
};

struct PeriodTotals {
    qint64 runs = 0;
    qint64 activeUsers = 0;
    friend bool operator==(const PeriodTotals&, const PeriodTotals&) = default;
};

// The time unit the time chart uses for a range.
TimeUnit timeUnitFor(const std::optional<DayRange>& range);

// Every month or day of `range` in order (keys as monthKey or dayKey give them), with the
// counts of `byKey` and zeros elsewhere: the time line of a view with a range.
TextCounts rangeTimeline(DayRange range, TimeUnit unit, const TextCounts& byKey);

// ViewCounts the plain way: DashboardData over filterRecords. The reference RecordIndex is
// checked against, and what tallyscope-stats reports.
ViewCounts referenceViewCounts(std::span<const UsageRecord> records, const RecordFilter& filter);
// PeriodTotals the plain way, as RecordIndex::totals gives them.
PeriodTotals referencePeriodTotals(std::span<const UsageRecord> records,
                                   const RecordFilter& filter);

} // namespace tallyscope
