#pragma once

#include "data/aggregates/dimension.h"
#include "data/clickhouse/clickhouse_client.h"
#include "data/clickhouse/clickhouse_schema.h"
#include "data/clickhouse/native_block.h"
#include "data/clickhouse/rollup_map.h"
#include "data/records/usage_record.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace tallyscope {

// Where an ingest writes: the server that is asked (the entry) and, on a cluster, its shards.
struct IngestTarget {
    ClickHouseClient entry;
    // Every shard of `cluster`, in any order; none: the entry keeps the runs itself.
    QList<ClickHouseClient> shards;
    // The cluster, as the entry's configuration names it, that its Distributed tables read.
    QString cluster;

    bool isCluster() const { return !shards.isEmpty(); }
};

// Creates on every server what the database needs and is missing, and checks that the
// entry's cluster has as many shards as were given. Throws ClickHouseException.
QCoro::Task<> prepareDatabase(IngestTarget target);

// One year file's runs on their way into ClickHouse. The runs and partial roll-ups go, in
// batches of the Native format, into staging tables of their own (at most two batches on the
// way at once, so memory stays the same whatever the file). finish() then merges the
// roll-ups, moves every partition into the live tables and records the ingest as finished:
// from that moment readers count the new runs of the year and no longer the old ones. An
// ingest that ends before, killed or failed, changes nothing readers see; the next ingest of
// the year removes what it left.
class YearIngest {
public:
    // Runs per batch.
    static constexpr qsizetype batchRuns = 128 * 1024;
    static constexpr qsizetype maxBatchesOnTheWay = 2;

    // Readies the staging tables of `year` on every server; `file` is noted in the record of
    // the ingest. Throws ClickHouseException.
    static QCoro::Task<std::unique_ptr<YearIngest>> start(IngestTarget target, int year,
                                                          QString file);
    ~YearIngest();
    YearIngest(const YearIngest&) = delete;
    YearIngest& operator=(const YearIngest&) = delete;

    // Takes the next records of the file, in file order.
    QCoro::Task<> add(std::span<const UsageRecord> records);
    // Sends the rest and makes the runs of the file the year's runs.
    QCoro::Task<> finish();
    // Drops the staging tables after a failure, as far as the servers let it.
    QCoro::Task<> abandon();

    qint64 runs() const noexcept { return m_runs; }
    std::uint64_t version() const noexcept { return m_version; }

private:
    struct DayKey {
        std::int32_t day;
        std::uint32_t app;
        std::uint32_t os;
    };
    struct UserMonthKey {
        std::uint32_t user;
        std::int32_t month;
    };
    struct YearKey {
        std::int32_t year;
        std::uint32_t user;
        std::uint32_t app;
        std::uint32_t os;
    };
    struct YearAppKey {
        std::int32_t year;
        std::uint32_t app;
        std::uint32_t user;
    };
    // The keys of one dimension this file has: each gets a small number of its own.
    struct Keys {
        std::vector<std::int32_t> numberOfText; // by the text's id in its pool; -1: not seen
        std::vector<std::uint64_t> ids;         // by number
        QStringList texts;                      // by number
        QHash<std::uint64_t, std::int32_t> numberOfId;
    };

    YearIngest(IngestTarget target, int year, QString file, std::uint64_t version);

    std::uint32_t numberOf(Dimension dimension, StringId text);
    // The number of `text`, an id of `texts`, among `keys`, made on first sight from its key
    // keyOf(text).
    static std::uint32_t numberIn(Keys& keys, QStringView kind, const StringPool& texts,
                                  StringId text, QString (*keyOf)(QStringView));
    QCoro::Task<> send(DataTable table, NativeBlock& block);
    QCoro::Task<> sendRaw();
    template <DataTable table, typename Map>
    QCoro::Task<> sendRollup(Map& map);
    QCoro::Task<> sendNames();
    QCoro::Task<> onEveryServer(std::function<QCoro::Task<>(const ClickHouseClient&)> work);
    QCoro::Task<> dropSuperseded(ClickHouseClient server);

    IngestTarget m_target;
    QList<ClickHouseClient> m_servers; // those that keep runs
    ServerRole m_role;
    int m_year;
    QString m_file;
    std::uint64_t m_version;

    PerDimension<Keys> m_keys;
    Keys m_writtenUsers; // the users as written, which the runs list shows
    std::uint64_t m_nextIndex = 0;
    qint64 m_runs = 0;
    std::int64_t m_lastDay = 0;
    std::int32_t m_lastMonth = 0;
    std::int32_t m_lastYear = 0;
    bool m_anyDay = false;

    // A run as the runs table keeps it, the table's sort key first.
    struct RawRun {
        std::int32_t day;
        std::uint64_t app;
        std::uint64_t os;
        std::uint64_t user;
        std::uint64_t position;
        std::int64_t micros;
        std::uint64_t writtenUser;
        std::int32_t month;
        bool utc;
    };
    std::vector<RawRun> m_rawRuns; // of the next batch
    RollupMap<DayKey> m_byDay;
    RollupMap<UserMonthKey> m_byUserMonth;
    RollupMap<YearKey> m_byYear;
    RollupMap<YearAppKey> m_byYearApp;
    std::deque<QCoro::Task<>> m_onTheWay;
    qsizetype m_nextServer = 0;
};

} // namespace tallyscope
