#include "screens/dashboard_records.h"

#include "data/records/string_pool.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace tallyscope {

DashboardRecords::DashboardRecords(RecordList records)
    : m_records(std::move(records)) {
    countAll();
}

std::span<const UsageRecord> DashboardRecords::filtered() const {
    if (m_selected) {
        return m_selectedRecords;
    }
    return m_records;
}

bool DashboardRecords::select(std::optional<QString> user) {
    if (user == m_selected) {
        return false;
    }
    m_selected = std::move(user);
    countShown();
    return true;
}

void DashboardRecords::applyReload(const ReloadDataResult& result) {
    adopt(prepareReload(m_records, result));
}

DashboardRecords::Reloaded DashboardRecords::prepareReload(const RecordList& records,
                                                           const ReloadDataResult& result) {
    Reloaded reloaded{replaceReloadedYears(records, result), nullptr};
    reloaded.full = std::make_unique<DashboardData>(reloaded.records);
    // Everything the user list, the summary and the charts ask of the full data, so taking it
    // over counts nothing.
    const DashboardData& full = *reloaded.full;
    full.countByYear();
    full.countByYearMonth();
    full.topApps(0);
    full.countByOs();
    full.countByUser();
    return reloaded;
}

void DashboardRecords::adopt(Reloaded reloaded) {
    // The views point into the list they count; they go before it does. Moving a list keeps
    // its buffer, so the new full data still points into it.
    m_shown.reset();
    m_full.reset();
    m_records = std::move(reloaded.records);
    m_full = std::move(reloaded.full);
    countShown();
}

void DashboardRecords::countAll() {
    m_full = std::make_unique<DashboardData>(m_records);
    countShown();
}

void DashboardRecords::countShown() {
    m_shown.reset();
    m_selectedRecords = m_selected ? recordsOfUser(m_records, *m_selected) : RecordList();
    if (m_selected) {
        m_shown = std::make_unique<DashboardData>(m_selectedRecords);
    }
}

RecordList replaceReloadedYears(const RecordList& records, const ReloadDataResult& result) {
    QSet<std::int64_t> reloaded;
    for (const int year : result.years) {
        reloaded.insert(year);
    }
    RecordList replaced;
    replaced.reserve(records.size() + result.records.size());
    std::copy_if(records.cbegin(), records.cend(), std::back_inserter(replaced),
                 [&](const UsageRecord& record) { return !reloaded.contains(record.year()); });
    replaced.insert(replaced.end(), result.records.cbegin(), result.records.cend());
    return replaced;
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
