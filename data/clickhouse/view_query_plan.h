#pragma once

#include "data/aggregates/day_range.h"
#include "data/aggregates/dimension.h"
#include "data/aggregates/record_filter.h"
#include "data/aggregates/view_counts.h"
#include "data/clickhouse/clickhouse_schema.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace tallyscope {

// The days of a range split by what can answer them: whole years, whole months and single
// days. A year or month counts as whole when the range holds every day of it that can have
// runs (those within `span`), so "this year" reads a year's roll-up although the year is not
// over.
struct TimePieces {
    // Intervals, first and last included: years, month numbers (year * 12 + month - 1), days.
    using Intervals = std::vector<std::pair<std::int64_t, std::int64_t>>;
    Intervals years;
    Intervals months;
    Intervals days;
    bool isEmpty() const { return years.empty() && months.empty() && days.empty(); }
};

// `range` within `span`, in pieces.
TimePieces splitRange(DayRange range, DayRange span);

// year * 12 + month - 1 of a day, in the day's own calendar.
std::int64_t monthNumber(std::int64_t day);
// The first day of a month number.
std::int64_t firstDayOfMonth(std::int64_t monthNumber);

// The SQL of a view's figures over the committed versions of the years, each query reading
// every piece of its days from the smallest table that keeps what it needs (the roll-ups,
// else the runs themselves). Every answer is RowBinary. Keys are named by their ids
// (keyId): no name of an application, system or user is part of a query.
class ViewQueryPlan {
public:
    // `versions`: the ingests whose runs count; `span`: the first and last day with runs.
    ViewQueryPlan(std::vector<std::uint64_t> versions, DayRange span);

    // Runs by month or day (Int32 month number or day, UInt64 runs) of the runs that `filter`
    // keeps; by month without a range.
    QByteArray timeline(const RecordFilter& filter, TimeUnit unit) const;
    // Runs by key of a dimension: (UInt64 id, String name, UInt64 runs, UInt64 first position,
    // UInt8 1 when the name is known), of the runs `filter` keeps, ignoring its selected user when
    // `dimension` is the selectable one.
    QByteArray counts(Dimension dimension, const RecordFilter& filter) const;
    // Distinct users other than "unknown" of each application (UInt64 app id, UInt64 users),
    // of the runs `filter` keeps, for the applications of `appIds` only.
    QByteArray usersOfApps(const RecordFilter& filter,
                           const std::vector<std::uint64_t>& appIds) const;
    // One row: UInt64 runs and UInt64 distinct users other than "unknown".
    QByteArray totals(const RecordFilter& filter) const;
    // The condition under which the runs table's rows are the runs `filter` keeps, its range
    // included.
    QByteArray runsCondition(const RecordFilter& filter) const;

private:
    enum class Group { none, day, month, dimension };
    struct Piece {
        DataTable table;
        QByteArray where;
    };

    // The pieces that read the runs `filter` keeps, from tables that keep `dimensions` and,
    // for a timeline, the days or months; nothing when no day of the range has runs.
    std::vector<Piece> pieces(const RecordFilter& filter, std::array<bool, dimensionCount> needs,
                              Group group) const;
    QByteArray filterCondition(const RecordFilter& filter) const;

    std::vector<std::uint64_t> m_versions;
    DayRange m_span;
};

} // namespace tallyscope
