#pragma once

#include "data/aggregates/dashboard_data.h"
#include "data/aggregates/record_filter.h"
#include "data/aggregates/record_index.h"
#include "data/aggregates/view_counts.h"
#include "data/loader/reload_data_result.h"
#include "data/records/usage_record.h"
#include "session/replace_reloaded_years.h"

#include <QString>

#include <memory>
#include <optional>
#include <span>

namespace tallyscope {

// The records the dashboard shows and the counts over them. An index of the records (made once
// per record list) counts what is in view: the filter of range, applications, operating systems
// and the selected user, and, while a range is compared, the totals of the previous period.
// Every change of the filter or the records counts the view once; nothing else counts.
//
// The full data over every record and the shown data over the selected user's records are
// counted on first use only.
class DashboardRecords {
public:
    explicit DashboardRecords(RecordList records);
    DashboardRecords(const DashboardRecords&) = delete;
    DashboardRecords& operator=(const DashboardRecords&) = delete;

    const RecordList& records() const { return m_records; }
    const RecordIndex& index() const { return *m_index; }
    // The selected user's normalised name; nothing for all users.
    const std::optional<QString>& selectedUser() const { return m_filter.user; }
    // What is in view and its counts.
    const RecordFilter& filter() const { return m_filter; }
    const ViewCounts& view() const { return m_view; }
    // The period the range is compared with and its totals; nothing without a comparison.
    const std::optional<DayRange>& previousRange() const { return m_previousRange; }
    const std::optional<PeriodTotals>& previousTotals() const { return m_previousTotals; }

    // The records of the selected user, in their order: all of them while none is selected.
    std::span<const UsageRecord> filtered() const;
    const DashboardData& full() const { return *m_full; }
    // Over filtered(); the full data itself while all users are shown.
    const DashboardData& shown() const;

    // False, changing nothing, when user is already the selection.
    bool select(std::optional<QString> user);
    // The filter's user is ignored: the selection stays. previous: the period to compare the
    // range with. False, changing nothing, when both are what they were.
    bool setFilter(RecordFilter filter, std::optional<DayRange> previous);
    // The records of the reloaded years replaced by the result's (see replaceReloadedYears).
    void applyReload(const ReloadDataResult& result);

    // The records after a reload with their index: made by prepareReload on any thread
    // (`records` must stay unchanged and alive meanwhile), taken over by adopt.
    struct Reloaded {
        RecordList records;
        std::unique_ptr<RecordIndex> index;
        std::unique_ptr<DashboardData> full;
    };
    static Reloaded prepareReload(const RecordList& records, const ReloadDataResult& result);
    // The filter and selection stay and are counted over the new records.
    void adopt(Reloaded reloaded);

private:
    void dropCounts();
    void countView();

    RecordList m_records;
    std::unique_ptr<RecordIndex> m_index;
    std::unique_ptr<DashboardData> m_full;
    RecordFilter m_filter;
    std::optional<DayRange> m_previousRange;
    ViewCounts m_view;
    std::optional<PeriodTotals> m_previousTotals;
    // Made when first asked for, for the current records and selection.
    mutable std::optional<RecordList> m_selectedRecords;
    mutable std::unique_ptr<DashboardData> m_shown;
};

// The records whose normalizeUser of the user equals user exactly, in their order.
RecordList recordsOfUser(std::span<const UsageRecord> records, const QString& user);

} // namespace tallyscope
