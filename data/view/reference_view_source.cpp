/*
 * Answers a view's questions by scanning the whole record list on the thread pool with the
 * reference counting functions, without any index. Each task captures the shared list, so it
 * outlives the source.
 */
#include "data/view/reference_view_source.h"

#include "data/view/record_run_list.h"

#include "data/aggregates/view_counts.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tallyscope {

ReferenceViewSource::ReferenceViewSource(std::shared_ptr<const RecordList> records)
    : m_records(std::move(records)) {}

QFuture<std::optional<DayRange>> ReferenceViewSource::daySpan() {
    return QtConcurrent::run([records = m_records]() -> std::optional<DayRange> {
        // An empty list has no day range.
        if (records->empty()) {
            return std::nullopt;
        }
        // One pass finds the earliest and latest day, so the list need not be sorted by time.
        const auto [first, last] =
            std::minmax_element(records->begin(), records->end(), [](const auto& a, const auto& b) {
                return dayOf(a.timestamp()) < dayOf(b.timestamp());
            });
        return DayRange{dayOf(first->timestamp()), dayOf(last->timestamp())};
    });
}

QFuture<ViewFigures> ReferenceViewSource::startCount(ViewRequest request) {
    // The pointer is copied so that the counting tasks keep the records alive.
    const std::shared_ptr<const RecordList> records = m_records;
    return countOnPool(
        std::move(request),
        [records](const RecordFilter& filter) { return referenceViewCounts(*records, filter); },
        [records](const RecordFilter& filter) { return referencePeriodTotals(*records, filter); });
}

QFuture<std::shared_ptr<RunList>> ReferenceViewSource::runs(RunsRequest request) {
    const std::shared_ptr<const RecordList> records = m_records;
    return listOnPool([records, request = std::move(request)]() -> std::shared_ptr<RunList> {
        return std::make_shared<RecordRunList>(
            records, RunPositions::owned(
                         referenceRunPositions(*records, request.filter, request.order), false));
    });
}

} // namespace tallyscope
