#pragma once

#include "data/aggregates/day_range.h"
#include "data/aggregates/record_filter.h"
#include "data/aggregates/run_order.h"
#include "data/aggregates/view_counts.h"
#include "data/view/run_list.h"

#include <QFuture>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tallyscope {

// What a view asks for: its filter, and the period whose totals it is compared with.
struct ViewRequest {
    RecordFilter filter;
    std::optional<DayRange> previous; // nothing: no comparison
    friend bool operator==(const ViewRequest&, const ViewRequest&) = default;
};

// Every figure of a view, and the previous period's totals when they were asked for.
struct ViewFigures {
    ViewCounts counts;
    std::optional<PeriodTotals> previous;
    friend bool operator==(const ViewFigures&, const ViewFigures&) = default;
};

// Which runs a runs table lists, and in which order.
struct RunsRequest {
    RecordFilter filter;
    RunOrder order; // newest first unless told otherwise
    friend bool operator==(const RunsRequest&, const RunsRequest&) = default;
};

// A source that could not count; what() is the message shown to the user.
class ViewSourceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `failure` as a source hands it on: any other std::exception becomes a ViewSourceException with
// its message, so that callers show one kind; anything else stays as it is.
std::exception_ptr viewSourceFailure(std::exception_ptr failure);

// Where the dashboard, the report and the benchmarks get their figures: the records in memory,
// or a database over the network. So every call is asynchronous, may take tens of milliseconds
// and may fail (the future then holds the exception, a ViewSourceException where the source
// knows what went wrong).
//
// A newer count() supersedes the older ones: a superseded count that has not finished ends
// cancelled, without figures (a caller may also cancel its future itself). Call a source from
// the thread that made it; its futures finish on any thread.
class ViewSource {
public:
    virtual ~ViewSource();

    QFuture<ViewFigures> count(ViewRequest request);
    // The first and last day with runs; nothing when there are none.
    virtual QFuture<std::optional<DayRange>> daySpan() = 0;
    // The runs of a view (exactly those filterRecords keeps, as many as count() gives as the
    // view's total) in the order asked for, as a list to read page by page (see RunList). Calls
    // are independent of each other and of count(): a caller that no longer wants an answer
    // cancels its future. A source that cannot list runs fails the future with a
    // ViewSourceException, as this default does.
    virtual QFuture<std::shared_ptr<RunList>> runs(RunsRequest request);

protected:
    // Starts counting. The caller may cancel the future at any time; work not yet done for a
    // cancelled future should be skipped.
    virtual QFuture<ViewFigures> startCount(ViewRequest request) = 0;

    // For sources that count on this machine: runs `counts` and, when asked for, `totals` of
    // the previous period on the thread pool, skipping what a cancel makes useless.
    using Counter = std::function<ViewCounts(const RecordFilter& filter)>;
    using TotalsCounter = std::function<PeriodTotals(const RecordFilter& filter)>;
    static QFuture<ViewFigures> countOnPool(ViewRequest request, Counter counts,
                                            TotalsCounter totals);
    // Makes a list on the thread pool; a cancel before it starts skips it, a failure fails the
    // future.
    static QFuture<std::shared_ptr<RunList>>
    listOnPool(std::function<std::shared_ptr<RunList>()> make);

private:
    QFuture<ViewFigures> m_latest;
};

// The filter of the period a view is compared with: the same keys and user over other days.
RecordFilter previousFilter(const RecordFilter& filter, DayRange previous);

} // namespace tallyscope
