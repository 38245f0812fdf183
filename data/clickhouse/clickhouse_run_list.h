#pragma once

#include "data/clickhouse/clickhouse_client.h"
#include "data/clickhouse/view_query_plan.h"
#include "data/records/record_texts.h"
#include "data/view/view_source.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tallyscope {

// The texts of the ids a database's runs carry, interned, as far as they were asked for. An id
// is made from its text (keyId), so an id once named keeps its name: one cache serves every
// list of a source.
class ClickHouseNames {
public:
    // The names table's kinds a run needs: its application and system keys and the user as
    // written.
    enum class Kind { app, os, writtenUser };

    // Makes sure every id of `ids` is known, asking the server for every name of the kind when
    // one is not named yet, and interns their names in the kind's pool of RecordTexts. Throws
    // ClickHouseException when the database names no such id, std::length_error when the pool
    // is full.
    QCoro::Task<> learn(ClickHouseClient client, Kind kind, std::vector<std::uint64_t> ids);
    // The interned text of a learnt id: an id of the kind's pool.
    StringId textOf(Kind kind, std::uint64_t id) const;

private:
    QHash<std::uint64_t, StringId> m_known[3]; // by kind: the ids interned so far
    QHash<std::uint64_t, QString> m_names[3];  // by kind: the names the server gave
};

// The runs of one view in one order, read from the runs table page by page. The list is cut
// into segments that the order keeps together: the whole view when it is ordered by time,
// else one per key, in the order of the keys' ranks (runKeyRanks). Within a segment the runs
// follow their time and position, and the runs per day of the segment say which days hold any
// stretch of it. A page reads only those days, and goes on from the sort key of the run before
// it (keyset paging) when an earlier page ended there; a jump elsewhere skips at most the runs
// of one day before its first run. So no page scans the runs before it.
class ClickHouseRunList : public RunList {
public:
    // Counts the runs of `request` over the ingests of `plan` and makes their list; what it
    // asks reads the roll-ups where they keep what the view needs. `span`: the days with runs,
    // none (last before first) when no ingest has finished.
    static QCoro::Task<std::shared_ptr<RunList>> make(ClickHouseClient client,
                                                      std::shared_ptr<ClickHouseNames> names,
                                                      ViewQueryPlan plan, DayRange span,
                                                      RunsRequest request);

    ~ClickHouseRunList() override;

    qint64 size() const override;
    QFuture<RunPage> rows(qint64 offset, qint64 count) override;

    struct State;

private:
    explicit ClickHouseRunList(std::shared_ptr<State> state);

    // Shared with the pages on their way, so the list may go before they arrive.
    std::shared_ptr<State> m_state;
};

} // namespace tallyscope
