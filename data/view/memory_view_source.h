#pragma once

#include "data/aggregates/record_index.h"
#include "data/records/usage_record.h"
#include "data/view/view_source.h"

#include <memory>

namespace tallyscope {

// The figures of records held in memory, counted by their RecordIndex on the thread pool.
class MemoryViewSource : public ViewSource {
public:
    // Indexes the records on the calling thread, which for millions of records takes a few
    // hundred milliseconds: make a large one on the pool.
    explicit MemoryViewSource(std::shared_ptr<const RecordList> records);

    const std::shared_ptr<const RecordList>& records() const { return m_state->records; }
    const RecordIndex& index() const { return m_state->index; }

    QFuture<std::optional<DayRange>> daySpan() override;
    QFuture<std::shared_ptr<RunList>> runs(RunsRequest request) override;

protected:
    QFuture<ViewFigures> startCount(ViewRequest request) override;

private:
    struct State {
        explicit State(std::shared_ptr<const RecordList> list)
            : records(std::move(list))
            , index(*records) {}
        std::shared_ptr<const RecordList> records;
        RecordIndex index;
    };
    // Shared with the counts that run, so the source may go before they end.
    std::shared_ptr<const State> m_state;
};

} // namespace tallyscope
