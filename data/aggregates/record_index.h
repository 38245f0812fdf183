#pragma once

#include "data/aggregates/day_range.h"
#include "data/aggregates/dimension.h"
#include "data/aggregates/month_cells.h"
#include "data/aggregates/record_filter.h"
#include "data/aggregates/run_order.h"
#include "data/aggregates/run_positions.h"
#include "data/aggregates/view_counts.h"
#include "data/records/usage_record.h"

#include <QHash>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tallyscope {

// The counts of any view of one record list, fast enough to follow every keystroke.
//
// Built once per record list; the records must outlive it unchanged. It keeps the records'
// positions in time order (by day, then by time, equal times by position), so a range reads only
// its own records and the runs of a view come in order, and maps every interned id to a dense key
// number, so a count is a pass of array increments. The runs of each month are added up per
// combination of keys as well (MonthCells), so a view reads the cells of the months it takes in
// whole and the records of the other days only.
// Const and free of shared mutable state: calls may run on any thread, concurrently.
class RecordIndex {
public:
    explicit RecordIndex(std::span<const UsageRecord> records);
    // A temporary list would dangle as soon as the constructor returns.
    explicit RecordIndex(RecordList&&) = delete;

    std::span<const UsageRecord> records() const noexcept { return m_records; }
    // The runs added up per month, and the bytes of the index beside the records.
    const MonthCells& cells() const noexcept { return m_cells; }
    std::size_t bytes() const;

    // First and last day that has records; nothing when there are none.
    std::optional<DayRange> daySpan() const;
    // Everything the dashboard shows for the filter: equal to referenceViewCounts (same keys,
    // counts and order, ties included).
    ViewCounts count(const RecordFilter& filter) const;
    // Runs and active users only (for the comparison with the previous period).
    PeriodTotals totals(const RecordFilter& filter) const;
    // The positions of the runs in view in `order`: the same as referenceRunPositions. A view
    // without keys or selection, by time, is a stretch of the index's own order and borrows it
    // (valid while the index lives); the others hold 4 bytes a run. Sorting by a key is a
    // counting sort by the key's rank: two passes over the runs in view.
    RunPositions runs(const RecordFilter& filter, const RunOrder& order) const;

private:
    using Position = std::uint32_t;
    using Key = std::uint32_t;

    // One dimension's keys: the key number of every id, and the text of every key.
    struct KeyMap {
        std::vector<Key> keyOfId;
        QStringList texts;
        QHash<QString, Key> keyOfText;
    };
    struct Span {
        std::size_t firstDay; // into m_days
        std::size_t endDay;
    };
    // How a span is read: the days whose records are read, and the months read as cells.
    struct Plan {
        std::vector<Span> days;
        std::vector<std::size_t> cellMonths;
    };
    // Per dimension and key: bit 0 set when the key passes the filter's keys, bit 1 when it
    // passes the selection as well. The AND of a record's bytes says whether it is listed (bit 0:
    // counted by a selectable dimension) and in view (bit 1).
    struct Passes {
        PerDimension<std::vector<std::uint8_t>> keys;
        bool noKeys = true; // no dimension filtered by keys
    };
    struct Tally;

    Span daysIn(const std::optional<DayRange>& range) const;
    // Months wholly inside the span are read as cells unless every day needs its own count.
    Plan planOf(Span span, bool everyDay) const;
    Passes passesOf(const RecordFilter& filter) const;
    void countCells(const Plan& plan, const Passes& passes, Tally& tally) const;
    // Counts the records of the span into the tally, on two cores for a large span.
    void countRuns(Span span, const Passes& passes, Tally& tally) const;
    template <bool keepAppsOfUsers>
    void countRuns(Span span, const Passes& passes, Tally& tally, qint64* dayRuns) const;
    std::vector<qint64> usersOfTopApps(const Plan& plan, const Passes& passes, const Tally& tally,
                                       const TextCounts& apps) const;

    std::span<const UsageRecord> m_records;
    // Record positions in time order, equal times by position; in huge pages, as a first touch of
    // 4 KiB pages costs more than the sort.
    std::vector<Position, HugePageAllocator<Position>> m_order;
    std::vector<std::int64_t> m_days;        // the distinct days, ascending
    std::vector<std::size_t> m_dayStarts;    // where each day starts in m_order, plus the end
    std::vector<std::size_t> m_monthDays;    // where each month starts in m_days, plus the end
    std::vector<std::uint32_t> m_monthOfDay; // per day, its month
    PerDimension<KeyMap> m_keys;
    MonthCells m_cells;
    std::optional<Key> m_unknownUser;
};

} // namespace tallyscope
