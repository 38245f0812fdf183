#pragma once

#include "data/clickhouse/clickhouse_client.h"
#include "data/view/view_source.h"

#include <memory>

namespace tallyscope {

class HttpClient;
struct ClickHouseViewState;

// The figures of the runs stored in a ClickHouse database by tallyscope-ingest, asked of the
// server over its HTTP interface: every figure of a view equals what the same runs give from
// files. A view reads the latest finished ingest of each year, and only counts when those
// stayed the same from its first query to its last, so that it never mixes an old year with
// a new one.
//
// Its queries run at once on the thread that made the source, through an HTTP client driven
// by that thread's event loop: that loop must run for a future to finish. A failure (no
// connection, a refusal) fails the future with a ViewSourceException whose message names the
// server and quotes it.
class ClickHouseViewSource : public ViewSource {
public:
    // Makes its own HTTP client.
    explicit ClickHouseViewSource(ClickHouseEndpoint endpoint);
    ClickHouseViewSource(ClickHouseEndpoint endpoint, std::shared_ptr<HttpClient> http);
    ~ClickHouseViewSource() override;

    const ClickHouseEndpoint& endpoint() const;

    QFuture<std::optional<DayRange>> daySpan() override;
    // Lists the runs of the latest finished ingests when it is asked; a page read after a
    // later ingest has replaced one of their years fails, saying so.
    QFuture<std::shared_ptr<RunList>> runs(RunsRequest request) override;

protected:
    QFuture<ViewFigures> startCount(ViewRequest request) override;

private:
    // Shared with the counts that run, so the source may go before they end.
    std::shared_ptr<ClickHouseViewState> m_shared;
};

} // namespace tallyscope
