#pragma once

#include "data/aggregates/dashboard_data.h"
#include "data/loader/reload_data_result.h"
#include "data/records/usage_record.h"

#include <QString>

#include <memory>
#include <optional>
#include <span>

namespace tallyscope {

// The records the dashboard shows and the counts over them: the full data over every record
// (for the user list) and the shown data over the selected user's records (for the summary and
// the charts). Each is counted once: the full data when the records change, the shown data when
// the records or the selection change, so selecting a user never counts all records again.
class DashboardRecords {
public:
    explicit DashboardRecords(RecordList records);
    DashboardRecords(const DashboardRecords&) = delete;
    DashboardRecords& operator=(const DashboardRecords&) = delete;

    const RecordList& records() const { return m_records; }
    // The selected user's normalised name; nothing for all users.
    const std::optional<QString>& selectedUser() const { return m_selected; }
    // The records in view: all of them, or those of the selected user in their order.
    std::span<const UsageRecord> filtered() const;

    const DashboardData& full() const { return *m_full; }
    // The full data itself while all users are shown.
    const DashboardData& shown() const { return m_shown ? *m_shown : *m_full; }

    // False, changing nothing, when user is already the selection.
    bool select(std::optional<QString> user);
    // The records of the reloaded years replaced by the result's (see replaceReloadedYears).
    void applyReload(const ReloadDataResult& result);

    // The records after a reload with their full data counted: made by prepareReload on any
    // thread (`records` must stay unchanged and alive meanwhile), taken over by adopt.
    struct Reloaded {
        RecordList records;
        std::unique_ptr<DashboardData> full;
    };
    static Reloaded prepareReload(const RecordList& records, const ReloadDataResult& result);
    // The selection stays and is counted over the new records.
    void adopt(Reloaded reloaded);

private:
    void countAll();
    void countShown();

    RecordList m_records;
    std::optional<QString> m_selected;
    RecordList m_selectedRecords;
    std::unique_ptr<DashboardData> m_full;
    // Nothing while all users are shown.
    std::unique_ptr<DashboardData> m_shown;
};

// The records after a reload: first those of records whose own year is not among the result's
// years, in their order, then all records of the result, in theirs. A reloaded year is replaced
// rather than added twice; a record of another year in a reloaded file joins the old records of
// its year, which stay.
RecordList replaceReloadedYears(const RecordList& records, const ReloadDataResult& result);

// The records whose normalizeUser of the user equals user exactly, in their order.
RecordList recordsOfUser(std::span<const UsageRecord> records, const QString& user);

} // namespace tallyscope
