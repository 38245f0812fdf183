#pragma once

#include "data/records/usage_record.h"
#include "data/view/view_source.h"

#include <memory>

namespace tallyscope {

// The figures of records held in memory, counted the plain way (filterRecords, then
// DashboardData) on the thread pool: what tallyscope-stats reports, and so an outside check of
// the dashboard's index.
class ReferenceViewSource : public ViewSource {
public:
    explicit ReferenceViewSource(std::shared_ptr<const RecordList> records);

    const std::shared_ptr<const RecordList>& records() const { return m_records; }
    QFuture<std::optional<DayRange>> daySpan() override;
    QFuture<std::shared_ptr<RunList>> runs(RunsRequest request) override;

protected:
    QFuture<ViewFigures> startCount(ViewRequest request) override;

private:
    std::shared_ptr<const RecordList> m_records;
};

} // namespace tallyscope
