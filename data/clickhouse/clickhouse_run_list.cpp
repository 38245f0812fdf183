#include "data/clickhouse/clickhouse_run_list.h"

#include "data/clickhouse/clickhouse_exception.h"
#include "data/clickhouse/clickhouse_schema.h"
#include "data/clickhouse/key_id.h"
#include "data/clickhouse/row_binary_reader.h"
#include "data/clickhouse/sql_text.h"

#include <QPromise>

#include <algorithm>
#include <exception>

namespace tallyscope {

namespace {

// A run as the runs table answers it.
struct Row {
    std::int64_t micros = 0;
    bool utc = false;
    std::uint64_t app = 0;
    std::uint64_t os = 0;
    std::uint64_t writtenUser = 0;
    std::uint64_t position = 0;
};

// Where a page can go on from: the sort key of the run before `next` in a segment.
struct Cursor {
    std::size_t segment = 0;
    qint64 next = 0;
    std::int64_t micros = 0;
    std::uint64_t position = 0;
};

// Pages read forward one after another; a few places to go on from serve the table's pages
// and an export side by side.
constexpr std::size_t keptCursors = 8;

// Whole segments read in one query: few enough that the query stays far below the server's
// limit on its length (256 KiB by default).
constexpr std::size_t segmentsPerQuery = 1000;

QStringView kindName(ClickHouseNames::Kind kind) {
    switch (kind) {
    case ClickHouseNames::Kind::app:
        return infoOf(Dimension::app).name;
    case ClickHouseNames::Kind::os:
        return infoOf(Dimension::os).name;
    case ClickHouseNames::Kind::writtenUser:
        break;
    }
    return writtenUsers;
}

// The pool a kind's texts are interned in, as the runs' records read them.
StringPool& poolOf(ClickHouseNames::Kind kind) {
    RecordTexts& texts = RecordTexts::instance();
    switch (kind) {
    case ClickHouseNames::Kind::app:
        return texts.apps();
    case ClickHouseNames::Kind::os:
        return texts.oses();
    case ClickHouseNames::Kind::writtenUser:
        break;
    }
    return texts.users();
}

QCoro::Task<QByteArray> answerOf(ClickHouseClient client, QByteArray sql) {
    if (sql.isEmpty())
        co_return QByteArray();
    QCoro::Task<QByteArray> asking = client.query(std::move(sql));
    co_return co_await asking;
}

std::vector<Row> readRows(const QByteArray& answer, qint64 expected) {
    RowBinaryReader reader(answer);
    std::vector<Row> rows;
    rows.reserve(std::size_t(expected));
    while (!reader.atEnd()) {
        Row row;
        row.micros = reader.readInt64();
        row.utc = reader.readUInt8() != 0;
        row.app = reader.readUInt64();
        row.os = reader.readUInt64();
        row.writtenUser = reader.readUInt64();
        row.position = reader.readUInt64();
        rows.push_back(row);
    }
    return rows;
}

ViewSourceException changedWhileListed(const ClickHouseClient& client) {
    return ViewSourceException(
        QStringLiteral("ClickHouse at %1: the runs changed while they were listed (a year was "
                       "ingested again); open the list again")
            .arg(client.endpoint().displayUrl())
            .toStdString());
}

} // namespace

QCoro::Task<> ClickHouseNames::learn(ClickHouseClient client, Kind kind,
                                     std::vector<std::uint64_t> ids) {
    QHash<std::uint64_t, StringId>& known = m_known[int(kind)];
    QHash<std::uint64_t, QString>& names = m_names[int(kind)];
    const auto unknown = [&known](std::uint64_t id) { return !known.contains(id); };
    if (std::none_of(ids.begin(), ids.end(), unknown))
        co_return;
    const auto unnamed = [&known, &names](std::uint64_t id) {
        return !known.contains(id) && !names.contains(id);
    };
    if (std::any_of(ids.begin(), ids.end(), unnamed)) {
        QCoro::Task<QByteArray> asking = client.query(
            "SELECT id, any(name) FROM names WHERE dimension = " + sqlString(kindName(kind)) +
            " GROUP BY id FORMAT RowBinary");
        const QByteArray answer = co_await asking;
        RowBinaryReader reader(answer);
        while (!reader.atEnd()) {
            const std::uint64_t id = reader.readUInt64();
            names.insert(id, reader.readString());
        }
    }
    // Only the names of runs that were listed are interned: a database may name more
    // applications or systems than the records' 16-bit ids hold.
    StringPool& pool = poolOf(kind);
    for (const std::uint64_t id : ids) {
        if (known.contains(id))
            continue;
        const auto name = names.constFind(id);
        if (name == names.cend()) {
            throw ClickHouseException(
                QStringLiteral("The database names no %1 with the id %2: its names table lacks "
                               "what an ingest should have written")
                    .arg(kindName(kind))
                    .arg(id));
        }
        known.insert(id, pool.intern(*name));
    }
}

StringId ClickHouseNames::textOf(Kind kind, std::uint64_t id) const {
    return m_known[int(kind)].value(id);
}

struct ClickHouseRunList::State {
    struct Segment {
        RecordFilter filter; // its runs: the view's, of one key when ordered by a key
        qint64 first = 0;    // the place of its first run in the list
        qint64 size = 0;
        // Its days in list order with the place of each day's first run in the segment; made
        // when the segment is first read.
        std::optional<std::vector<std::pair<std::int64_t, qint64>>> days;
    };

    ClickHouseClient client;
    std::shared_ptr<ClickHouseNames> names;
    ViewQueryPlan plan;
    DayRange span;
    bool newestFirst = true;      // within a segment
    std::optional<Dimension> key; // the dimension whose keys the segments are
    std::vector<Segment> segments;
    qint64 size = 0;
    std::vector<Cursor> cursors;

    QCoro::Task<> readDays(std::size_t at);
    QCoro::Task<std::vector<Row>> read(std::size_t at, qint64 first, qint64 count);
    // Every run of the segments [from, to) of a key order, in one query.
    QCoro::Task<std::vector<Row>> readWhole(std::size_t from, std::size_t to);
    void keepCursor(Cursor cursor);
};

QCoro::Task<> ClickHouseRunList::State::readDays(std::size_t at) {
    RecordFilter filter = segments[at].filter;
    if (!filter.range)
        filter.range = span;
    QCoro::Task<QByteArray> asking = answerOf(client, plan.timeline(filter, TimeUnit::day));
    const QByteArray answer = co_await asking;
    std::vector<std::pair<std::int64_t, qint64>> days = readRunsPerKey(answer);
    if (newestFirst)
        std::reverse(days.begin(), days.end());
    qint64 start = 0;
    for (auto& [day, runs] : days) {
        const qint64 inDay = runs;
        runs = start;
        start += inDay;
    }
    if (start != segments[at].size)
        throw changedWhileListed(client);
    segments[at].days = std::move(days);
}

QCoro::Task<std::vector<Row>> ClickHouseRunList::State::read(std::size_t at, qint64 first,
                                                             qint64 count) {
    if (!segments[at].days) {
        QCoro::Task<> reading = readDays(at);
        co_await reading;
    }
    const Segment& segment = segments[at];
    const auto& days = *segment.days;
    // The days that hold the runs [first, first + count).
    const auto dayOf = [&days](qint64 place) {
        return std::prev(
            std::upper_bound(days.begin(), days.end(), place,
                             [](qint64 value, const std::pair<std::int64_t, qint64>& day) {
                                 return value < day.second;
                             }));
    };
    const auto firstDay = dayOf(first);
    const auto lastDay = dayOf(first + count - 1);
    const std::int64_t low = std::min(firstDay->first, lastDay->first);
    const std::int64_t high = std::max(firstDay->first, lastDay->first);
    const char* direction = newestFirst ? " DESC" : "";
    QByteArray sql = "SELECT micros, utc, app_id, os_id, user_text_id, pos FROM runs WHERE " +
                     plan.runsCondition(segment.filter) + " AND day BETWEEN " +
                     QByteArray::number(low) + " AND " + QByteArray::number(high);
    qint64 skip = first - firstDay->second;
    const auto from = std::find_if(cursors.begin(), cursors.end(), [&](const Cursor& cursor) {
        return cursor.segment == at && cursor.next == first;
    });
    if (from != cursors.end()) {
        sql += QByteArray(" AND (micros, pos) ") + (newestFirst ? "<" : ">") + " (" +
               QByteArray::number(qlonglong(from->micros)) + ", " +
               QByteArray::number(qulonglong(from->position)) + ")";
        skip = 0;
    }
    sql += QByteArray(" ORDER BY micros") + direction + ", pos" + direction + " LIMIT " +
           QByteArray::number(skip) + ", " + QByteArray::number(count) + " FORMAT RowBinary";
    QCoro::Task<QByteArray> asking = client.query(std::move(sql));
    const QByteArray answer = co_await asking;
    std::vector<Row> rows = readRows(answer, count);
    if (qint64(rows.size()) != count)
        throw changedWhileListed(client);
    keepCursor({at, first + count, rows.back().micros, rows.back().position});
    co_return rows;
}

QCoro::Task<std::vector<Row>> ClickHouseRunList::State::readWhole(std::size_t from,
                                                                  std::size_t to) {
    RecordFilter filter = segments[from].filter;
    filter.keys[*key].clear();
    QByteArray ids;
    qint64 count = 0;
    for (std::size_t at = from; at < to; ++at) {
        ids += (ids.isEmpty() ? "" : ", ") +
               QByteArray::number(qulonglong(keyId(segments[at].filter.keys[*key].front())));
        count += segments[at].size;
    }
    const QByteArray column = idColumn(*key);
    const char* direction = newestFirst ? " DESC" : "";
    QCoro::Task<QByteArray> asking = client.query(
        "SELECT micros, utc, app_id, os_id, user_text_id, pos FROM runs WHERE " +
        plan.runsCondition(filter) + " AND " + column + " IN (" + ids + ") ORDER BY indexOf([" +
        ids + "], " + column + "), micros" + direction + ", pos" + direction + " FORMAT RowBinary");
    const QByteArray answer = co_await asking;
    std::vector<Row> rows = readRows(answer, count);
    if (qint64(rows.size()) != count)
        throw changedWhileListed(client);
    co_return rows;
}

void ClickHouseRunList::State::keepCursor(Cursor cursor) {
    std::erase_if(cursors, [&](const Cursor& kept) {
        return kept.segment == cursor.segment && kept.next == cursor.next;
    });
    if (cursors.size() == keptCursors)
        cursors.erase(cursors.begin());
    cursors.push_back(cursor);
}

namespace {

using SharedListState = std::shared_ptr<ClickHouseRunList::State>;

QCoro::Task<std::optional<RunPage>> pageOf(SharedListState state, qint64 offset, qint64 count,
                                           std::shared_ptr<QPromise<RunPage>> promise) {
    RunPage page;
    page.offset = offset;
    count = std::max<qint64>(0, std::min(count, state->size - offset));
    std::vector<Row> rows;
    qint64 place = offset;
    while (place < offset + count) {
        if (promise->isCanceled())
            co_return std::nullopt;
        const auto segment = std::prev(std::upper_bound(
            state->segments.begin(), state->segments.end(), place,
            [](qint64 value, const auto& segment) { return value < segment.first; }));
        const auto at = std::size_t(segment - state->segments.begin());
        const qint64 first = place - segment->first;
        const qint64 take = std::min(offset + count - place, segment->size - first);
        // Segments the page holds whole, after this one, go in one query with it when it too
        // is whole: a page over the many small keys of a long tail asks once.
        std::size_t whole = at;
        if (first == 0) {
            while (whole < state->segments.size() && whole - at < segmentsPerQuery &&
                   state->segments[whole].first + state->segments[whole].size <= offset + count)
                ++whole;
        }
        std::vector<Row> read;
        if (whole - at > 1) {
            QCoro::Task<std::vector<Row>> reading = state->readWhole(at, whole);
            read = co_await reading;
        } else {
            QCoro::Task<std::vector<Row>> reading = state->read(at, first, take);
            read = co_await reading;
        }
        rows.insert(rows.end(), read.begin(), read.end());
        place += qint64(read.size());
    }
    std::vector<std::uint64_t> ids[3];
    for (const Row& row : rows) {
        ids[0].push_back(row.app);
        ids[1].push_back(row.os);
        ids[2].push_back(row.writtenUser);
    }
    for (const auto kind : {ClickHouseNames::Kind::app, ClickHouseNames::Kind::os,
                            ClickHouseNames::Kind::writtenUser}) {
        QCoro::Task<> learning = state->names->learn(state->client, kind, ids[int(kind)]);
        co_await learning;
    }
    const ClickHouseNames& names = *state->names;
    page.runs.reserve(rows.size());
    for (const Row& row : rows) {
        page.runs.emplace_back(Timestamp(row.micros, row.utc),
                               names.textOf(ClickHouseNames::Kind::app, row.app),
                               names.textOf(ClickHouseNames::Kind::writtenUser, row.writtenUser),
                               names.textOf(ClickHouseNames::Kind::os, row.os));
    }
    co_return page;
}

QCoro::Task<> fulfilPage(SharedListState state, qint64 offset, qint64 count,
                         std::shared_ptr<QPromise<RunPage>> promise) {
    std::optional<RunPage> page;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<RunPage>> reading = pageOf(state, offset, count, promise);
        page = co_await reading;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        promise->setException(viewSourceFailure(failure));
    else if (page)
        promise->addResult(std::move(*page));
    promise->finish();
}

// A dimension's keys in view with their runs: (id, name, runs, first position, named) rows as
// ViewQueryPlan::counts answers them.
struct KeyRuns {
    QString name;
    qint64 runs = 0;
};

std::vector<KeyRuns> readKeyRuns(const QByteArray& answer, Dimension dimension) {
    RowBinaryReader reader(answer);
    std::vector<KeyRuns> keys;
    while (!reader.atEnd()) {
        const std::uint64_t id = reader.readUInt64();
        KeyRuns key;
        key.name = reader.readString();
        key.runs = qint64(reader.readUInt64());
        reader.readUInt64();
        if (reader.readUInt8() != 1) {
            throw ClickHouseException(
                QStringLiteral("The database names no %1 with the id %2: its names table "
                               "lacks what an ingest should have written")
                    .arg(infoOf(dimension).name)
                    .arg(id));
        }
        keys.push_back(std::move(key));
    }
    return keys;
}

} // namespace

QCoro::Task<std::shared_ptr<RunList>>
ClickHouseRunList::make(ClickHouseClient client, std::shared_ptr<ClickHouseNames> names,
                        ViewQueryPlan plan, DayRange span, RunsRequest request) {
    auto state = std::make_shared<State>(State{std::move(client),
                                               std::move(names),
                                               std::move(plan),
                                               span,
                                               true,
                                               request.order.key,
                                               {},
                                               0,
                                               {}});
    const RecordFilter& filter = request.filter;
    if (span.length() <= 0) {
        // No ingest has finished: no runs.
    } else if (!request.order.key) {
        state->newestFirst = request.order.descending;
        state->segments.push_back({filter, 0, 0, std::nullopt});
        // The view's days give its size as well.
        RecordFilter days = filter;
        if (!days.range)
            days.range = span;
        QCoro::Task<QByteArray> asking =
            answerOf(state->client, state->plan.timeline(days, TimeUnit::day));
        const QByteArray answer = co_await asking;
        for (const auto& [day, runs] : readRunsPerKey(answer))
            state->segments.front().size += runs;
    } else {
        const Dimension dimension = *request.order.key;
        QCoro::Task<QByteArray> asking =
            answerOf(state->client, state->plan.counts(dimension, filter));
        const QByteArray answer = co_await asking;
        std::vector<KeyRuns> keys = readKeyRuns(answer, dimension);
        // The counts of the selectable dimension ignore the selection: only the selected key
        // is in view.
        if (infoOf(dimension).selectable && filter.user) {
            std::erase_if(keys, [&](const KeyRuns& key) { return key.name != *filter.user; });
        }
        std::vector<QString> texts;
        for (const KeyRuns& key : keys)
            texts.push_back(key.name);
        const std::vector<std::uint32_t> ranks = runKeyRanks(texts);
        std::vector<std::size_t> order(keys.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return request.order.descending ? ranks[a] > ranks[b] : ranks[a] < ranks[b];
        });
        for (const std::size_t i : order) {
            State::Segment segment{filter, 0, keys[i].runs, std::nullopt};
            segment.filter.keys[dimension] = QStringList{keys[i].name};
            state->segments.push_back(std::move(segment));
        }
    }
    for (State::Segment& segment : state->segments) {
        segment.first = state->size;
        state->size += segment.size;
    }
    co_return std::shared_ptr<RunList>(new ClickHouseRunList(std::move(state)));
}

ClickHouseRunList::ClickHouseRunList(std::shared_ptr<State> state)
    : m_state(std::move(state)) {}

ClickHouseRunList::~ClickHouseRunList() = default;

qint64 ClickHouseRunList::size() const {
    return m_state->size;
}

QFuture<RunPage> ClickHouseRunList::rows(qint64 offset, qint64 count) {
    auto promise = std::make_shared<QPromise<RunPage>>();
    promise->start();
    QFuture<RunPage> future = promise->future();
    fulfilPage(m_state, offset, count, promise);
    return future;
}

} // namespace tallyscope
