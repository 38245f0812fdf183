#pragma once

#include "data/aggregates/run_positions.h"
#include "data/records/usage_record.h"
#include "data/view/run_list.h"

#include <memory>

namespace tallyscope {

// The runs of records held in memory: their positions in order, read on demand. Pages are
// answered at once.
class RecordRunList : public RunList {
public:
    // keepAlive holds whatever positions borrows from (the index), if anything.
    RecordRunList(std::shared_ptr<const RecordList> records, RunPositions positions,
                  std::shared_ptr<const void> keepAlive = {});

    qint64 size() const override { return qint64(m_positions.size()); }
    QFuture<RunPage> rows(qint64 offset, qint64 count) override;
    // The same page, here and now: safe from any thread, as the list never changes.
    RunPage page(qint64 offset, qint64 count) const;

    const RunPositions& positions() const { return m_positions; }

private:
    std::shared_ptr<const RecordList> m_records;
    RunPositions m_positions;
    std::shared_ptr<const void> m_keepAlive;
};

} // namespace tallyscope
