#include "screens/dashboard_records.h"

#include "data/records/string_pool.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace tallyscope {

DashboardRecords::DashboardRecords(RecordList records)
    : m_records(std::move(records))
    , m_index(std::make_unique<RecordIndex>(m_records))
    , m_full(std::make_unique<DashboardData>(m_records)) {
    countView();
}

std::span<const UsageRecord> DashboardRecords::filtered() const {
    if (!m_filter.user) {
        return m_records;
    }
    if (!m_selectedRecords) {
        m_selectedRecords = recordsOfUser(m_records, *m_filter.user);
    }
    return *m_selectedRecords;
}

const DashboardData& DashboardRecords::shown() const {
    if (!m_filter.user) {
        return *m_full;
    }
    if (!m_shown) {
        m_shown = std::make_unique<DashboardData>(filtered());
    }
    return *m_shown;
}

bool DashboardRecords::select(std::optional<QString> user) {
    if (user == m_filter.user) {
        return false;
    }
    m_shown.reset();
    m_selectedRecords.reset();
    m_filter.user = std::move(user);
    countView();
    return true;
}

bool DashboardRecords::setFilter(RecordFilter filter, std::optional<DayRange> previous) {
    filter.user = m_filter.user;
    if (filter == m_filter && previous == m_previousRange) {
        return false;
    }
    m_filter = std::move(filter);
    m_previousRange = previous;
    countView();
    return true;
}

void DashboardRecords::applyReload(const ReloadDataResult& result) {
    adopt(prepareReload(m_records, result));
}

DashboardRecords::Reloaded DashboardRecords::prepareReload(const RecordList& records,
                                                           const ReloadDataResult& result) {
    Reloaded reloaded{replaceReloadedYears(records, result), nullptr, nullptr};
    // Sorting millions of records by day is the long part of a reload; it runs here, off the
    // window's thread, so taking the records over only counts the view.
    reloaded.index = std::make_unique<RecordIndex>(reloaded.records);
    reloaded.full = std::make_unique<DashboardData>(reloaded.records);
    return reloaded;
}

void DashboardRecords::adopt(Reloaded reloaded) {
    // The views point into the list they count; they go before it does. Moving a list keeps
    // its buffer, so the new index still points into it.
    dropCounts();
    m_index.reset();
    m_records = std::move(reloaded.records);
    m_index = std::move(reloaded.index);
    m_full = std::move(reloaded.full);
    countView();
}

void DashboardRecords::dropCounts() {
    m_shown.reset();
    m_selectedRecords.reset();
    m_full.reset();
}

void DashboardRecords::countView() {
    m_view = m_index->count(m_filter);
    m_previousTotals.reset();
    if (m_previousRange && m_filter.range) {
        RecordFilter previous = m_filter;
        previous.range = m_previousRange;
        m_previousTotals = m_index->totals(previous);
    }
}

RecordList recordsOfUser(std::span<const UsageRecord> records, const QString& user) {
    // Records share few user names: each name is normalised once, by its pool id.
    enum : signed char { unknown = -1, other = 0, match = 1 };
    std::vector<signed char> verdicts;
    const StringPool& pool = StringPool::instance();
    RecordList selected;
    for (const UsageRecord& record : records) {
        const StringId id = record.userId();
        if (id >= verdicts.size()) {
            verdicts.resize(std::max<std::size_t>(pool.size() + 1, std::size_t(id) + 1), unknown);
        }
        signed char& verdict = verdicts[id];
        if (verdict == unknown) {
            verdict = normalizeUser(pool.text(id)) == user ? match : other;
        }
        if (verdict == match) {
            selected.push_back(record);
        }
    }
    return selected;
}

} // namespace tallyscope
