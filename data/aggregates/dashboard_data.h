#pragma once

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

// The key under which a user is counted, listed and selected: the name after trimAll,
// or "unknown" when that is empty or "--". Case-sensitive.
QString normalizeUser(QStringView user);

// The key under which an operating system is counted: trimAll of the name, or
// "unknown" when that is empty.
QString normalizeOs(QStringView os);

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

private:
    struct TimeCounts {
        YearCounts years;
        TextCounts months;
    };
    const TimeCounts& timeCounts() const;

    std::span<const UsageRecord> m_records;
    mutable std::shared_ptr<const TimeCounts> m_time;
    mutable std::shared_ptr<const TextCounts> m_apps;
    mutable std::shared_ptr<const TextCounts> m_os;
    mutable std::shared_ptr<const TextCounts> m_users;
};

} // namespace tallyscope
