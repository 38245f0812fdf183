/*
 * Answers a view's questions from records held in memory through their RecordIndex: the day span
 * at once, counts and run lists on the thread pool. Each task copies the shared state pointer, so
 * the records and index stay alive while work runs, even after the source is gone.
 */
#include "data/view/memory_view_source.h"

#include "data/view/record_run_list.h"

#include <QFuture>

namespace tallyscope {

MemoryViewSource::MemoryViewSource(std::shared_ptr<const RecordList> records)
    : m_state(std::make_shared<const State>(std::move(records))) {}

QFuture<std::optional<DayRange>> MemoryViewSource::daySpan() {
    // Computed on the calling thread and handed back as a future that is already finished.
    return QtFuture::makeReadyFuture(m_state->index.daySpan());
}

QFuture<ViewFigures> MemoryViewSource::startCount(ViewRequest request) {
    const std::shared_ptr<const State> state = m_state;
    return countOnPool(
        std::move(request),
        [state](const RecordFilter& filter) { return state->index.count(filter); },
        [state](const RecordFilter& filter) { return state->index.totals(filter); });
}

QFuture<std::shared_ptr<RunList>> MemoryViewSource::runs(RunsRequest request) {
    const std::shared_ptr<const State> state = m_state;
    return listOnPool([state, request = std::move(request)]() -> std::shared_ptr<RunList> {
        // A list by time may borrow the index's order: it keeps the index alive.
        return std::make_shared<RecordRunList>(
            state->records, state->index.runs(request.filter, request.order), state);
    });
}

} // namespace tallyscope
