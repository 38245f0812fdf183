#pragma once

#include "data/aggregates/dimension.h"
#include "data/records/usage_record.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace tallyscope {

// An insertion-ordered map: (key, count) pairs with distinct keys, in result order.
template <typename Key>
using CountList = std::vector<std::pair<Key, qint64>>;
using YearCounts = CountList<qint64>;
using TextCounts = CountList<QString>;

// Read-only counts over a record list. The list is not copied: it must outlive the view
// and stay unchanged while the view is in use. Each result is computed on first use and
// then kept, so calls on one instance must not race each other.
//
// Counting runs on the interned ids: one pass per field into a dense array, then each
// distinct id is normalised once and ids with equal keys are merged. Every count-descending
// result is sorted stably, so equal counts keep the order in which their keys first
// appeared in the records.
class DashboardData {
public:
    explicit DashboardData(std::span<const UsageRecord> records) noexcept;
    // A temporary list would dangle as soon as the constructor returns.
    explicit DashboardData(RecordList&&) = delete;

    std::span<const UsageRecord> records() const noexcept { return m_records; }

    // By year ascending.
    YearCounts countByYear() const;
    // Keys "<year>-<two-digit month>", by key text ascending (code unit order).
    TextCounts countByYearMonth() const;
    // Application names exactly as parsed, by count descending, at most `limit` pairs.
    // Throws std::invalid_argument for a negative limit.
    TextCounts topApps(qint64 limit) const;
    // normalizeOs keys, by count descending.
    TextCounts countByOs() const;
    // normalizeUser keys, by count descending.
    TextCounts countByUser() const;
    // The dimension's keys, by count descending: what the three above give for theirs.
    TextCounts countBy(Dimension dimension) const;

    // Counts every result now, each in a pass of its own on the thread pool, so that the calls
    // above only read. Each pass is the one they would make.
    void countAll() const;

private:
    struct TimeCounts {
        YearCounts years;
        TextCounts months;
    };
    const TimeCounts& timeCounts() const;
    const TextCounts& counted(Dimension dimension) const;

    std::span<const UsageRecord> m_records;
    mutable std::shared_ptr<const TimeCounts> m_time;
    mutable PerDimension<std::shared_ptr<const TextCounts>> m_byDimension;
};

} // namespace tallyscope
