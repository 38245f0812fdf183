#include "data/view/memory_view_source.h"

#include <QFuture>

namespace tallyscope {

MemoryViewSource::MemoryViewSource(std::shared_ptr<const RecordList> records)
    : m_state(std::make_shared<const State>(std::move(records))) {}

QFuture<std::optional<DayRange>> MemoryViewSource::daySpan() {
    return QtFuture::makeReadyFuture(m_state->index.daySpan());
}

QFuture<ViewFigures> MemoryViewSource::startCount(ViewRequest request) {
    const std::shared_ptr<const State> state = m_state;
    return countOnPool(
        std::move(request),
        [state](const RecordFilter& filter) { return state->index.count(filter); },
        [state](const RecordFilter& filter) { return state->index.totals(filter); });
}

} // namespace tallyscope
