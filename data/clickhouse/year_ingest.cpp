/*
 * Loads one year of runs into ClickHouse under a new version number. start picks the version,
 * drops staging tables that older ingests of the year left, and creates fresh ones on every
 * server. add turns each record into a raw run and four partial roll-ups, sending them as Native
 * blocks round-robin across the servers with a bounded number of inserts in flight. finish flushes
 * all of it, writes the key names, checks ids for clashes, merges and attaches the staging
 * partitions into the live tables, and only then writes the ingests row, before dropping the
 * year's older partitions.
 */
#include "data/clickhouse/year_ingest.h"

#include "data/aggregates/day_range.h"
#include "data/clickhouse/clickhouse_exception.h"
#include "data/clickhouse/key_id.h"
#include "data/clickhouse/row_binary_reader.h"
#include "data/clickhouse/sql_text.h"
#include "data/clickhouse/view_query_plan.h"
#include "data/records/string_pool.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <tuple>

namespace tallyscope {

namespace {

// Merging a year's roll-ups or moving its partitions can keep a server busy for minutes
// before it answers; a server silent for longer has stopped.
TransferLimits maintenanceLimits() {
    TransferLimits limits;
    // Ten minutes without an answer before a server counts as stopped. These limits apply to the
    // OPTIMIZE, ATTACH PARTITION and DROP PARTITION statements run through withLimits.
    limits.stallTimeout = std::chrono::minutes(10);
    limits.lowSpeedTime = std::chrono::milliseconds(0);
    return limits;
}

// Floor division, so month number -1 gives year -1, not 0, matching monthNumber for days before
// year 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) noexcept {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Gives database.table with both parts backquoted, taking the database from the server's own
// endpoint.
QByteArray qualified(const ClickHouseClient& server, const QString& table) {
    return sqlIdentifier(server.endpoint().database) + '.' + sqlIdentifier(table);
}

constexpr const char* sumState = "AggregateFunction(sum, UInt64)";
constexpr const char* minState = "AggregateFunction(min, UInt64)";

// The columns an ingest writes into each table, in the order of its blocks.
NativeBlock blockFor(DataTable table) {
    // Column order here must match the put order in sendRaw and sendRollup, because put addresses
    // columns by index. It must also match columnList, which names the columns in the INSERT.
    switch (table) {
    case DataTable::runs:
        return NativeBlock{{"pos", "UInt64"},   {"micros", "Int64"},   {"utc", "UInt8"},
                           {"day", "Int32"},    {"month", "Int32"},    {"app_id", "UInt64"},
                           {"os_id", "UInt64"}, {"user_id", "UInt64"}, {"user_text_id", "UInt64"}};
    case DataTable::byDay:
        return NativeBlock{{"day", "Int32"},    {"month", "Int32"}, {"app_id", "UInt64"},
                           {"os_id", "UInt64"}, {"runs", sumState}, {"first_pos", minState}};
    case DataTable::byUserMonth:
        return NativeBlock{
            {"user_id", "UInt64"}, {"month", "Int32"}, {"runs", sumState}, {"first_pos", minState}};
    case DataTable::byYear:
        return NativeBlock{{"year", "Int32"},   {"user_id", "UInt64"}, {"app_id", "UInt64"},
                           {"os_id", "UInt64"}, {"runs", sumState},    {"first_pos", minState}};
    case DataTable::byYearApp:
        return NativeBlock{{"year", "Int32"},
                           {"app_id", "UInt64"},
                           {"user_id", "UInt64"},
                           {"runs", sumState},
                           {"first_pos", minState}};
    }
    return NativeBlock{};
}

// The INSERT's column list for each table, in the same order as blockFor.
QByteArray columnList(DataTable table) {
    switch (table) {
    case DataTable::runs:
        return "pos, micros, utc, day, month, app_id, os_id, user_id, user_text_id";
    case DataTable::byDay:
        return "day, month, app_id, os_id, runs, first_pos";
    case DataTable::byUserMonth:
        return "user_id, month, runs, first_pos";
    case DataTable::byYear:
        return "year, user_id, app_id, os_id, runs, first_pos";
    case DataTable::byYearApp:
        return "year, app_id, user_id, runs, first_pos";
    }
    return {};
}

// Capacities of the partial roll-ups: about 20 MiB in all.
constexpr std::size_t smallRollup = std::size_t(1) << 16;
// Maps flush when half full, so a small one sends at most 2^15 = 32768 rows at a time and a large
// one 2^17 = 131072.
constexpr std::size_t largeRollup = std::size_t(1) << 18;

// The names written in one statement.
constexpr qsizetype namesPerStatement = 4096;

// Runs a query whose answer is a single String column and reads every row. An empty answer gives
// an empty list.
QCoro::Task<QList<QString>> stringsOf(ClickHouseClient server, QByteArray sql) {
    QCoro::Task<QByteArray> asking = server.query(std::move(sql));
    const QByteArray answer = co_await asking;
    RowBinaryReader reader(answer);
    QList<QString> strings;
    while (!reader.atEnd())
        strings << reader.readString();
    co_return strings;
}

// Drops the staging tables of `year` older than `version`: what a killed or failed ingest left.
QCoro::Task<> dropStaleStaging(ClickHouseClient server, int year, std::uint64_t version) {
    // Staging names are the prefix, then the version, then an underscore and more, so the digits
    // before the first underscore are taken as the version.
    const QString prefix = stagingPrefix(year);
    QCoro::Task<QList<QString>> listing =
        stringsOf(server, "SELECT name FROM system.tables WHERE database = " +
                              sqlString(server.endpoint().database) + " AND startsWith(name, " +
                              sqlString(prefix) + ") FORMAT RowBinary");
    const QList<QString> names = co_await listing;
    for (const QString& name : names) {
        const QString rest = name.mid(prefix.size());
        bool number = false;
        const std::uint64_t of = rest.left(rest.indexOf(u'_')).toULongLong(&number);
        // Names whose version does not parse are kept, and so are those of this version or a later
        // one. Only older versions are dropped, one statement at a time.
        if (!number || of >= version)
            continue;
        QCoro::Task<> dropping = server.execute("DROP TABLE IF EXISTS " + qualified(server, name));
        co_await dropping;
    }
}

QCoro::Task<> createStaging(ClickHouseClient server, int year, std::uint64_t version) {
    // Creates one staging table per data table for this year and version, each statement awaited
    // before the next.
    for (const DataTableInfo& info : dataTables) {
        QCoro::Task<> creating = server.execute(
            createStagingStatement(server.endpoint().database, info.table, year, version));
        co_await creating;
    }
}

QCoro::Task<> readyServer(ClickHouseClient server, int year, std::uint64_t version) {
    // Stale staging tables are dropped first, then this version's tables are created.
    QCoro::Task<> dropping = dropStaleStaging(server, year, version);
    co_await dropping;
    QCoro::Task<> creating = createStaging(server, year, version);
    co_await creating;
}

QCoro::Task<> moveIntoLive(ClickHouseClient server, ServerRole role, int year,
                           std::uint64_t version) {
    // The partition is the tuple (year, version), the same shape that dropSuperseded later parses
    // back from system.parts.
    const QByteArray partition =
        "(" + QByteArray::number(year) + ", " + QByteArray::number(version) + ")";
    const ClickHouseClient slow = server.withLimits(maintenanceLimits());
    for (const DataTableInfo& info : dataTables) {
        const QByteArray staging = qualified(server, stagingName(info.table, year, version));
        // Roll-up staging tables are merged with OPTIMIZE FINAL so that the partial rows of each
        // key collapse before attaching. The runs table is attached as it is. Both statements use
        // the slow limits.
        if (info.rollUp) {
            // The partial roll-ups of each batch become one row per key.
            QCoro::Task<> merging = slow.execute("OPTIMIZE TABLE " + staging + " FINAL");
            co_await merging;
        }
        QCoro::Task<> moving =
            slow.execute("ALTER TABLE " + qualified(server, storedName(info.table, role)) +
                         " ATTACH PARTITION " + partition + " FROM " + staging);
        co_await moving;
    }
}

QCoro::Task<> dropStaging(ClickHouseClient server, int year, std::uint64_t version) {
    // DROP TABLE IF EXISTS, so dropping after a partial start, or a second time, does not fail on
    // a missing table.
    for (const DataTableInfo& info : dataTables) {
        QCoro::Task<> dropping = server.execute(
            "DROP TABLE IF EXISTS " + qualified(server, stagingName(info.table, year, version)));
        co_await dropping;
    }
}

} // namespace

QCoro::Task<> prepareDatabase(IngestTarget target) {
    // The entry server gets the schema for its role: entry of a cluster, or a single server.
    const ServerRole entryRole = target.isCluster() ? ServerRole::entry : ServerRole::single;
    for (const QByteArray& statement :
         createStatements(target.entry.endpoint().database, entryRole, target.cluster)) {
        QCoro::Task<> creating = target.entry.inDefaultDatabase().execute(statement);
        co_await creating;
    }
    if (!target.isCluster())
        co_return;
    // For a cluster, the rows with replica_num = 1 are counted, one per shard, and compared with
    // the shards given. A mismatch throws before any shard table is created.
    QCoro::Task<QByteArray> asking = target.entry.query(
        "SELECT count() FROM system.clusters WHERE cluster = " + sqlString(target.cluster) +
        " AND replica_num = 1 FORMAT RowBinary");
    const QByteArray answer = co_await asking;
    RowBinaryReader reader(answer);
    // count() always answers with one UInt64 row, so this read does not run off the answer.
    const std::uint64_t shards = reader.readUInt64();
    if (shards != std::uint64_t(target.shards.size())) {
        throw ClickHouseException(
            QStringLiteral("The cluster \"%1\" of ClickHouse at %2 has %3 shards, but %4 were "
                           "given")
                .arg(target.cluster, target.entry.endpoint().displayUrl())
                .arg(shards)
                .arg(target.shards.size()));
    }
    // Each shard gets the shard-role tables in its own database.
    for (const ClickHouseClient& shard : target.shards) {
        for (const QByteArray& statement :
             createStatements(shard.endpoint().database, ServerRole::shard)) {
            QCoro::Task<> creating = shard.inDefaultDatabase().execute(statement);
            co_await creating;
        }
    }
}

// On a cluster, the runs are written to the shards in their shard role. On a single server, they
// go to the entry itself.
YearIngest::YearIngest(IngestTarget target, int year, QString file, std::uint64_t version)
    : m_target(std::move(target))
    , m_servers(m_target.isCluster() ? m_target.shards : QList{m_target.entry})
    , m_role(m_target.isCluster() ? ServerRole::shard : ServerRole::single)
    , m_year(year)
    , m_file(std::move(file))
    , m_version(version)
    , m_byDay(smallRollup)
    , m_byUserMonth(smallRollup)
    , m_byYear(largeRollup)
    , m_byYearApp(largeRollup) {
    // Room for one batch, so collecting raw runs does not reallocate before sendRaw empties the
    // vector at batchRuns.
    m_rawRuns.reserve(std::size_t(batchRuns));
}

YearIngest::~YearIngest() = default;

QCoro::Task<std::unique_ptr<YearIngest>> YearIngest::start(IngestTarget target, int year,
                                                           QString file) {
    // Later than every ingest so far, so that the newest finished one is the one readers see.
    QCoro::Task<QByteArray> asking =
        target.entry.query("SELECT max(version) FROM ingests FORMAT RowBinary");
    const QByteArray answer = co_await asking;
    RowBinaryReader reader(answer);
    const std::uint64_t latest = reader.readUInt64();
    // The version is the current time in microseconds, or one more than the largest version so far
    // when the clock lags: latest 500 and now 400 give 501.
    const auto now = std::uint64_t(QDateTime::currentMSecsSinceEpoch()) * 1000;
    std::unique_ptr<YearIngest> ingest(
        new YearIngest(std::move(target), year, std::move(file), std::max(now, latest + 1)));
    // The lambda captures `ingest` by reference, which stays valid because `readying` is awaited
    // right here.
    QCoro::Task<> readying = ingest->onEveryServer([&ingest](const ClickHouseClient& server) {
        return readyServer(server, ingest->m_year, ingest->m_version);
    });
    co_await readying;
    co_return ingest;
}

// Creates the task of every server before awaiting any, then awaits them in server order. A
// failure surfaces when its task is awaited.
QCoro::Task<>
YearIngest::onEveryServer(std::function<QCoro::Task<>(const ClickHouseClient&)> work) {
    std::vector<QCoro::Task<>> running;
    for (const ClickHouseClient& server : m_servers)
        running.push_back(work(server));
    for (QCoro::Task<>& task : running)
        co_await task;
}

// Gives the dense number of a text in one of the three dimensions, using that dimension's texts,
// key function and Keys table.
std::uint32_t YearIngest::numberOf(Dimension dimension, StringId text) {
    const DimensionInfo& info = infoOf(dimension);
    return numberIn(m_keys[dimension], info.name, info.texts(), text, info.keyOf);
}

// Maps a pool text id to a small dense number and caches it in numberOfText, where -1 means not
// yet seen. Texts with the same key share a number: text ids 7 and 9 both keyed alike both get
// number 0 if that key came first. New keys get the next number, with their id and text appended
// in step, so ids[n] and texts[n] belong together.
std::uint32_t YearIngest::numberIn(Keys& keys, QStringView kind, const StringPool& texts,
                                   StringId text, QString (*keyOf)(QStringView)) {
    // Grows the cache with -1 entries so any text id can be looked up by index.
    if (text >= keys.numberOfText.size())
        keys.numberOfText.resize(std::size_t(text) + 1, -1);
    std::int32_t& number = keys.numberOfText[text];
    if (number >= 0)
        return std::uint32_t(number);
    const QString key = keyOf(texts.text(text));
    const std::uint64_t id = keyId(key);
    const auto known = keys.numberOfId.constFind(id);
    if (known != keys.numberOfId.cend()) {
        // The same id with the same key is a normal repeat. The same id with a different key is a
        // hash clash: the two would merge on the server, so the ingest throws.
        if (keys.texts[*known] != key) {
            throw ClickHouseException(
                QStringLiteral("The %1 keys \"%2\" and \"%3\" have the same id %4; they cannot "
                               "be stored apart")
                    .arg(kind, keys.texts[*known], key)
                    .arg(id));
        }
        number = *known;
    } else {
        number = std::int32_t(keys.ids.size());
        keys.ids.push_back(id);
        keys.texts << key;
        keys.numberOfId.insert(id, number);
    }
    return std::uint32_t(number);
}

QCoro::Task<> YearIngest::add(std::span<const UsageRecord> records) {
    for (const UsageRecord& record : records) {
        const Timestamp time = record.timestamp();
        const std::int64_t day = dayOf(time);
        // Month and year are recomputed only when the day changes, so consecutive records of one
        // day share the work.
        if (!m_anyDay || day != m_lastDay) {
            m_anyDay = true;
            m_lastDay = day;
            m_lastMonth = std::int32_t(monthNumber(day));
            m_lastYear = std::int32_t(floorDiv(m_lastMonth, 12));
        }
        const std::uint32_t app = numberOf(Dimension::app, record.appId());
        const std::uint32_t os = numberOf(Dimension::os, record.osId());
        const std::uint32_t user = numberOf(Dimension::user, record.userId());
        // Users are numbered twice: by their key for counting, and as written (keepAsParsed) for
        // user_text_id. Each numbering has its own Keys table.
        const std::uint32_t written =
            numberIn(m_writtenUsers, writtenUsers, RecordTexts::instance().users(), record.userId(),
                     keepAsParsed);
        // Every run gets the position recordPosition gives for the year and the next index. Each
        // roll-up keeps the least position per key.
        const std::uint64_t position = recordPosition(m_year, m_nextIndex++);
        m_rawRuns.push_back({std::int32_t(day), m_keys[Dimension::app].ids[app],
                             m_keys[Dimension::os].ids[os], m_keys[Dimension::user].ids[user],
                             position, std::int64_t(time.micros()), m_writtenUsers.ids[written],
                             m_lastMonth, time.isUtc()});
        ++m_runs;
        // Roll-up keys use the dense 32-bit numbers, not the 64-bit ids, which keeps each key
        // struct to 32-bit fields as RollupMap needs. The ids are looked up again when sending.
        m_byDay.add({std::int32_t(day), app, os}, position);
        m_byUserMonth.add({user, m_lastMonth}, position);
        m_byYear.add({m_lastYear, user, app, os}, position);
        m_byYearApp.add({m_lastYear, app, user}, position);

        // Each buffer is flushed on its own threshold: batchRuns raw runs, or a roll-up half full.
        // Awaiting a send may wait on the oldest insert when too many are in flight.
        if (qsizetype(m_rawRuns.size()) >= batchRuns) {
            QCoro::Task<> sending = sendRaw();
            co_await sending;
        }
        if (m_byDay.isHalfFull()) {
            QCoro::Task<> sending = sendRollup<DataTable::byDay>(m_byDay);
            co_await sending;
        }
        if (m_byUserMonth.isHalfFull()) {
            QCoro::Task<> sending = sendRollup<DataTable::byUserMonth>(m_byUserMonth);
            co_await sending;
        }
        if (m_byYear.isHalfFull()) {
            QCoro::Task<> sending = sendRollup<DataTable::byYear>(m_byYear);
            co_await sending;
        }
        if (m_byYearApp.isHalfFull()) {
            QCoro::Task<> sending = sendRollup<DataTable::byYearApp>(m_byYearApp);
            co_await sending;
        }
    }
}

QCoro::Task<> YearIngest::send(DataTable table, NativeBlock& block) {
    // Empty blocks are skipped, for example when finish drains a roll-up that has just been sent.
    if (block.rows() == 0)
        co_return;
    // Servers are used round-robin: with three shards, successive blocks go to 0, 1, 2, 0, and so
    // on.
    const ClickHouseClient& server = m_servers[m_nextServer++ % m_servers.size()];
    // The insert task is kept rather than awaited. The oldest are awaited only while more than
    // maxBatchesOnTheWay are pending, which caps the inserts in flight.
    m_onTheWay.push_back(
        server.insert("INSERT INTO " + qualified(server, stagingName(table, m_year, m_version)) +
                          " (" + columnList(table) + ") FORMAT Native",
                      block.take()));
    while (qsizetype(m_onTheWay.size()) > maxBatchesOnTheWay) {
        co_await m_onTheWay.front();
        m_onTheWay.pop_front();
    }
}

QCoro::Task<> YearIngest::sendRaw() {
    // In the table's order: the server then finds the block sorted and writes it as it is,
    // which took a third off its processor time for an ingest.
    std::sort(m_rawRuns.begin(), m_rawRuns.end(), [](const RawRun& a, const RawRun& b) {
        return std::tie(a.day, a.app, a.os, a.user) < std::tie(b.day, b.app, b.os, b.user);
    });
    // Values are put in the order of blockFor's columns, index 0 to 8.
    NativeBlock block = blockFor(DataTable::runs);
    for (const RawRun& run : m_rawRuns) {
        block.put(0, run.position);
        block.put(1, run.micros);
        block.put(2, std::uint8_t(run.utc ? 1 : 0));
        block.put(3, run.day);
        block.put(4, run.month);
        block.put(5, run.app);
        block.put(6, run.os);
        block.put(7, run.user);
        block.put(8, run.writtenUser);
        block.endRow();
    }
    // The raw runs are now in the block, so the buffer is emptied for the next batch before the
    // send is awaited.
    m_rawRuns.clear();
    QCoro::Task<> sending = send(DataTable::runs, block);
    co_await sending;
}

// Drains one roll-up into a block. The dense numbers of each key are turned back into ids, and
// byDay also gets its month number. Runs follow as a sum state and the least position as a min
// state. The map is empty afterwards, ready for more runs.
template <DataTable table, typename Map>
QCoro::Task<> YearIngest::sendRollup(Map& map) {
    NativeBlock block = blockFor(table);
    // Pointers to each dimension's id list, so id() maps a dense number back to its 64-bit id.
    const PerDimension<std::vector<std::uint64_t>*> ids{
        {&m_keys[Dimension::app].ids, &m_keys[Dimension::os].ids, &m_keys[Dimension::user].ids}};
    const auto id = [&](Dimension dimension, std::uint32_t number) {
        return (*ids[dimension])[number];
    };
    map.drain([&](const auto& entry) {
        std::size_t column = 0;
        if constexpr (table == DataTable::byDay) {
            block.put(column++, entry.key.day);
            block.put(column++, std::int32_t(monthNumber(entry.key.day)));
            block.put(column++, id(Dimension::app, entry.key.app));
            block.put(column++, id(Dimension::os, entry.key.os));
        } else if constexpr (table == DataTable::byUserMonth) {
            block.put(column++, id(Dimension::user, entry.key.user));
            block.put(column++, entry.key.month);
        } else if constexpr (table == DataTable::byYear) {
            block.put(column++, entry.key.year);
            block.put(column++, id(Dimension::user, entry.key.user));
            block.put(column++, id(Dimension::app, entry.key.app));
            block.put(column++, id(Dimension::os, entry.key.os));
        } else {
            block.put(column++, entry.key.year);
            block.put(column++, id(Dimension::app, entry.key.app));
            block.put(column++, id(Dimension::user, entry.key.user));
        }
        block.putSumState(column++, entry.runs);
        block.putMinState(column++, entry.first);
        block.endRow();
    });
    QCoro::Task<> sending = send(table, block);
    co_await sending;
}

// Writes every key of each dimension, plus the users as written, as (dimension, id, name) rows,
// with all text going through sqlString. It then asks the whole names table for any (dimension,
// id) holding more than one name, naming up to three, and throws before finish moves the year into
// the live tables.
QCoro::Task<> YearIngest::sendNames() {
    QByteArray values;
    qsizetype rows = 0;
    std::vector<std::pair<QStringView, const Keys*>> named;
    for (const DimensionInfo& info : dimensions)
        named.emplace_back(info.name, &m_keys[info.dimension]);
    named.emplace_back(writtenUsers, &m_writtenUsers);
    for (const auto& [name, of] : named) {
        const Keys& keys = *of;
        for (qsizetype i = 0; i < keys.texts.size(); ++i) {
            values += (rows == 0 ? "" : ", ") + QByteArray("(") + sqlString(name) + ", " +
                      QByteArray::number(keys.ids[std::size_t(i)]) + ", " +
                      sqlString(keys.texts[i]) + ")";
            // Rows are sent in batches of namesPerStatement, each as one INSERT, after which the
            // text starts over: 5000 names make one statement of 4096 and a last one of 904.
            if (++rows == namesPerStatement) {
                QCoro::Task<> writing = m_target.entry.execute(
                    "INSERT INTO names (dimension, id, name) VALUES " + values);
                co_await writing;
                values.clear();
                rows = 0;
            }
        }
    }
    if (rows > 0) {
        QCoro::Task<> writing =
            m_target.entry.execute("INSERT INTO names (dimension, id, name) VALUES " + values);
        co_await writing;
    }
    // Two keys with one id would be counted as one: checked over every ingest's names.
    QCoro::Task<QList<QString>> checking = stringsOf(
        m_target.entry, "SELECT concat(toString(dimension), ' ', toString(id)) FROM names GROUP "
                        "BY dimension, id HAVING uniqExact(name) > 1 LIMIT 3 FORMAT RowBinary");
    const QList<QString> shared = co_await checking;
    if (!shared.isEmpty()) {
        throw ClickHouseException(
            QStringLiteral("ClickHouse at %1: different keys share the ids %2 in the names "
                           "table; the year is left as it was")
                .arg(m_target.entry.endpoint().displayUrl(), shared.join(QStringLiteral(", "))));
    }
}

QCoro::Task<> YearIngest::finish() {
    QCoro::Task<> sending = sendRaw();
    co_await sending;
    QCoro::Task<> days = sendRollup<DataTable::byDay>(m_byDay);
    co_await days;
    QCoro::Task<> months = sendRollup<DataTable::byUserMonth>(m_byUserMonth);
    co_await months;
    QCoro::Task<> years = sendRollup<DataTable::byYear>(m_byYear);
    co_await years;
    QCoro::Task<> yearApps = sendRollup<DataTable::byYearApp>(m_byYearApp);
    co_await yearApps;
    // Every pending insert must have landed before the names are written and the staging tables
    // are moved, since each table is attached whole.
    while (!m_onTheWay.empty()) {
        co_await m_onTheWay.front();
        m_onTheWay.pop_front();
    }
    QCoro::Task<> naming = sendNames();
    co_await naming;

    const ServerRole role = m_role;
    const int year = m_year;
    const std::uint64_t version = m_version;
    // Every server merges and attaches its own staging tables. On a cluster, each shard holds the
    // blocks that were sent to it round-robin.
    QCoro::Task<> moving = onEveryServer([role, year, version](const ClickHouseClient& server) {
        return moveIntoLive(server, role, year, version);
    });
    co_await moving;
    QCoro::Task<> dropping = onEveryServer([year, version](const ClickHouseClient& server) {
        return dropStaging(server, year, version);
    });
    co_await dropping;

    // The moment the year changes for readers: one row, written whole or not at all.
    QCoro::Task<> committing = m_target.entry.execute(
        "INSERT INTO ingests (year, version, file, runs, finished) VALUES (" +
        QByteArray::number(m_year) + ", " + QByteArray::number(m_version) + ", " +
        sqlString(m_file) + ", " + QByteArray::number(m_runs) + ", now())");
    // Until this row is written, readers still see the previous finished version of the year,
    // because they read the latest finished ingest.
    co_await committing;

    // Older versions of the year are dropped only after the new ingests row exists.
    QCoro::Task<> cleaning =
        onEveryServer([this](const ClickHouseClient& server) { return dropSuperseded(server); });
    co_await cleaning;
}

// Lists the active partitions of this role's live tables as "table (year, version)" and drops
// those of this year with a lower version. Given "T (Y, 17)" for this year Y, a partition is
// dropped when m_version is 20 but kept when m_version is 17 or less. Other years and text that
// does not match stay.
QCoro::Task<> YearIngest::dropSuperseded(ClickHouseClient server) {
    QByteArray tables;
    for (const DataTableInfo& info : dataTables)
        tables += (tables.isEmpty() ? "" : ", ") + sqlString(storedName(info.table, m_role));
    QCoro::Task<QList<QString>> listing =
        stringsOf(server, "SELECT concat(table, ' ', partition) FROM system.parts WHERE database "
                          "= " +
                              sqlString(server.endpoint().database) + " AND active AND table IN (" +
                              tables + ") GROUP BY table, partition FORMAT RowBinary");
    const QList<QString> partitions = co_await listing;
    // The optional space after the comma accepts both "(y,v)" and "(y, v)" as the partition text.
    static const QRegularExpression tuple(QStringLiteral("^(\\S+) \\((\\d+), ?(\\d+)\\)$"));
    const ClickHouseClient slow = server.withLimits(maintenanceLimits());
    for (const QString& partition : partitions) {
        const QRegularExpressionMatch match = tuple.match(partition);
        if (!match.hasMatch() || match.captured(2).toInt() != m_year ||
            match.captured(3).toULongLong() >= m_version)
            continue;
        QCoro::Task<> dropping = slow.execute(
            "ALTER TABLE " + qualified(server, match.captured(1)) + " DROP PARTITION (" +
            match.captured(2).toUtf8() + ", " + match.captured(3).toUtf8() + ")");
        co_await dropping;
    }
}

// Drops this version's staging tables on each server in turn. A server's failure is swallowed so
// the others are still tried, and the live tables and ingests are left unchanged.
QCoro::Task<> YearIngest::abandon() {
    for (const ClickHouseClient& server : m_servers) {
        try {
            QCoro::Task<> dropping = dropStaging(server, m_year, m_version);
            co_await dropping;
        } catch (const ClickHouseException&) {
            // What stays is dropped by the next ingest of the year.
        }
    }
}

} // namespace tallyscope
