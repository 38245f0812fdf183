/*
 * Answers a view's questions from a ClickHouse database: the days it spans, its figures and its
 * list of runs, each through a QFuture that a coroutine fulfils. Every answer starts from a
 * snapshot: the latest finished version of each year and the days those versions hold. The span is
 * cached in the shared state and asked again only when the versions change. Figures and run lists
 * are read through a ViewQueryPlan over the snapshot, then the versions are read again. When an
 * ingest finished meanwhile, the work starts over, up to maxTries times, before it fails with
 * changedWhileCounted.
 */
#include "data/clickhouse/clickhouse_view_source.h"

#include "data/clickhouse/clickhouse_exception.h"
#include "data/clickhouse/clickhouse_run_list.h"
#include "data/clickhouse/key_id.h"
#include "data/clickhouse/row_binary_reader.h"
#include "data/clickhouse/view_query_plan.h"
#include "data/loader/curl_http_client.h"

#include <QHash>
#include <QPromise>

#include <algorithm>
#include <exception>
#include <map>

namespace tallyscope {

namespace {

// What a view reads: the latest finished ingest of every year, and the days those hold runs.
struct Snapshot {
    // One version per year that has a finished ingest, in the order versionsQuery gives; empty
    // when no ingest has finished.
    std::vector<std::uint64_t> versions;
    // None when there are no versions, or when the versions hold no rows in runs_by_day.
    std::optional<DayRange> span;
};

// One row of a counts answer: the key's id, its name, its runs, and first, the smallest record
// position, which breaks ties between equal runs.
struct KeyCount {
    std::uint64_t id = 0;
    QString name;
    qint64 runs = 0;
    std::uint64_t first = 0;
};

// A view is counted again when an ingest finished while it was being counted; one that keeps
// changing under it fails after this many tries.
constexpr int maxTries = 3;

// The user text that activeUsers leaves out.
constexpr QStringView unknownUser = u"unknown";

// Ordering by the latest version keeps the list in the same order on every read, which stillLatest
// needs because it compares two lists with ==.
QByteArray versionsQuery() {
    return "SELECT max(version) AS latest FROM ingests GROUP BY year ORDER BY latest FORMAT "
           "RowBinary";
}

std::vector<std::uint64_t> readVersions(const QByteArray& answer) {
    RowBinaryReader reader(answer);
    std::vector<std::uint64_t> versions;
    while (!reader.atEnd())
        versions.push_back(reader.readUInt64());
    return versions;
}

QByteArray numberList(const std::vector<std::uint64_t>& numbers) {
    QByteArray list;
    for (const std::uint64_t n : numbers)
        list += (list.isEmpty() ? "" : ", ") + QByteArray::number(n);
    return list;
}

// An aggregate without GROUP BY answers one row even over no rows; then count() is 0 and min and
// max name no real day, so the span is none.
std::optional<DayRange> readSpan(const QByteArray& answer) {
    RowBinaryReader reader(answer);
    const std::uint64_t rows = reader.readUInt64();
    const std::int32_t first = reader.readInt32();
    const std::int32_t last = reader.readInt32();
    if (rows == 0)
        return std::nullopt;
    return DayRange{first, last};
}

// By runs descending; keys with equal runs in the order of their first record.
std::vector<KeyCount> readCounts(const QByteArray& answer, Dimension dimension) {
    RowBinaryReader reader(answer);
    std::vector<KeyCount> counts;
    while (!reader.atEnd()) {
        KeyCount count;
        count.id = reader.readUInt64();
        count.name = reader.readString();
        count.runs = qint64(reader.readUInt64());
        count.first = reader.readUInt64();
        // A last byte other than 1 marks an id the names table does not hold, and the whole count
        // fails instead of showing the key without a name.
        if (reader.readUInt8() != 1) {
            throw ClickHouseException(
                QStringLiteral("The database names no %1 with the id %2: its names table "
                               "lacks what an ingest should have written")
                    .arg(infoOf(dimension).name)
                    .arg(count.id));
        }
        counts.push_back(std::move(count));
    }
    // For example, keys with (runs 5, first 9), (runs 5, first 3) and (runs 8, first 20) come out
    // as 8/20, 5/3, 5/9.
    std::sort(counts.begin(), counts.end(), [](const KeyCount& a, const KeyCount& b) {
        return a.runs != b.runs ? a.runs > b.runs : a.first < b.first;
    });
    return counts;
}

TextCounts textCounts(const std::vector<KeyCount>& counts) {
    TextCounts text;
    text.reserve(counts.size());
    for (const KeyCount& count : counts)
        text.emplace_back(count.name, count.runs);
    return text;
}

QString keyOfTime(std::int64_t key, bool byDay) {
    // When the keys are months, the key is first turned into its month's first day, and that gives
    // the month's text.
    return byDay ? dayKey(key) : monthKey(firstDayOfMonth(key));
}

std::int64_t yearOfTime(std::int64_t key, bool byDay) {
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(byDay ? key : firstDayOfMonth(key), year, month, day);
    return year;
}

// The figures of a view from its answers, as referenceViewCounts gives them.
ViewCounts assemble(const RecordFilter& filter, bool byDay,
                    const std::vector<std::pair<std::int64_t, qint64>>& time,
                    const PerDimension<std::vector<KeyCount>>& byDimension,
                    const QHash<std::uint64_t, qint64>& usersOfApps) {
    // Every row of the time answer adds to the total, to its civil year's sum in `years`, and to
    // the timeline; the std::map hands the years back in ascending order.
    ViewCounts counts;
    counts.timeUnit = timeUnitFor(filter.range);
    std::map<std::int64_t, qint64> years;
    TextCounts timeline;
    for (const auto& [key, runs] : time) {
        counts.total += runs;
        years[yearOfTime(key, byDay)] += runs;
        timeline.emplace_back(keyOfTime(key, byDay), runs);
    }
    for (const auto& [year, runs] : years)
        counts.years.emplace_back(year, runs);
    // With a range, rangeTimeline builds the timeline from the range, its unit and the rows;
    // without one, the rows are sorted by their key text.
    if (filter.range) {
        counts.timeline = rangeTimeline(*filter.range, counts.timeUnit, timeline);
    } else {
        // As countByYearMonth orders its keys: by their text.
        std::sort(timeline.begin(), timeline.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        counts.timeline = std::move(timeline);
    }
    for (const DimensionInfo& info : dimensions)
        counts.byDimension[info.dimension] = textCounts(byDimension[info.dimension]);

    const std::vector<KeyCount>& apps = byDimension[Dimension::app];
    // At most topAppCount apps, fewer when the view has fewer apps.
    const std::size_t top = std::min(ViewCounts::topAppCount, apps.size());
    if (filter.user) {
        // Every run in view is the selected user's.
        const bool known = *filter.user != unknownUser;
        // When the selected user is "unknown", this gives 0 active users and 0 for each top app;
        // otherwise 1 when any run is in view.
        counts.activeUsers = known && counts.total > 0 ? 1 : 0;
        counts.topAppUsers.assign(top, known ? 1 : 0);
    } else {
        const TextCounts& users = counts.byDimension[selectionDimension];
        counts.activeUsers =
            qint64(std::count_if(users.begin(), users.end(),
                                 [](const auto& entry) { return entry.first != unknownUser; }));
        for (std::size_t i = 0; i < top; ++i)
            counts.topAppUsers.push_back(usersOfApps.value(apps[i].id, 0));
    }
    return counts;
}

// With no rows, the total is 0, no years or keys are listed, and the timeline is empty or, with a
// range, whatever rangeTimeline builds from no rows.
ViewCounts emptyCounts(const RecordFilter& filter) {
    return assemble(filter, false, {}, {}, {});
}

} // namespace

// Shared by every task of a source through SharedState copies, so a task may outlive the source
// that started it.
struct ClickHouseViewState {
    ClickHouseViewState(ClickHouseEndpoint endpoint, std::shared_ptr<HttpClient> http)
        : client(std::move(endpoint), std::move(http)) {}

    ClickHouseClient client;
    // One names cache for every run list of the source, so ids learnt once are not asked again.
    std::shared_ptr<ClickHouseNames> names = std::make_shared<ClickHouseNames>();
    // The span of the versions last read, so that it is asked for only when they change.
    std::vector<std::uint64_t> spanVersions;
    std::optional<DayRange> span;
};

namespace {

using SharedState = std::shared_ptr<ClickHouseViewState>;

// Every awaited task is made in a statement of its own (GCC 12, see the HTTP client), and no
// coroutine returns from inside a try block.

QCoro::Task<std::vector<std::uint64_t>> latestVersions(ClickHouseClient client) {
    QCoro::Task<QByteArray> asking = client.query(versionsQuery());
    const QByteArray answer = co_await asking;
    co_return readVersions(answer);
}

// Whether the ingests read at the start are still the latest: then whatever was read meanwhile
// never met one year's old runs and another's new ones.
QCoro::Task<bool> stillLatest(ClickHouseClient client, std::vector<std::uint64_t> versions) {
    QCoro::Task<std::vector<std::uint64_t>> checking = latestVersions(client);
    const std::vector<std::uint64_t> after = co_await checking;
    co_return after == versions;
}

ClickHouseException changedWhileCounted(const ClickHouseClient& client) {
    return ClickHouseException(
        QStringLiteral("ClickHouse at %1: the runs changed %2 times while they were counted; "
                       "try again once the ingest has finished")
            .arg(client.endpoint().displayUrl())
            .arg(maxTries));
}

// With no versions the span stays none and runs_by_day is not asked.
QCoro::Task<Snapshot> snapshotOf(SharedState shared) {
    QCoro::Task<std::vector<std::uint64_t>> reading = latestVersions(shared->client);
    Snapshot snapshot;
    snapshot.versions = co_await reading;
    if (snapshot.versions.empty())
        co_return snapshot;
    // For example, a snapshot of {4, 9} after a cached {4, 7} asks for the span again, while a
    // second {4, 9} reuses the cached one.
    if (snapshot.versions != shared->spanVersions) {
        QCoro::Task<QByteArray> asking = shared->client.query(
            "SELECT count(), min(day), max(day) FROM runs_by_day WHERE version IN (" +
            numberList(snapshot.versions) + ") FORMAT RowBinary");
        const QByteArray answer = co_await asking;
        shared->span = readSpan(answer);
        shared->spanVersions = snapshot.versions;
    }
    snapshot.span = shared->span;
    co_return snapshot;
}

// An empty SQL text means the plan has nothing to ask, and the answer is empty without a request;
// readCounts then gives no keys and the previous totals stay zero.
QCoro::Task<QByteArray> answerOf(ClickHouseClient client, QByteArray sql) {
    if (sql.isEmpty())
        co_return QByteArray();
    QCoro::Task<QByteArray> asking = client.query(std::move(sql));
    co_return co_await asking;
}

// The figures of `request` over `snapshot`; nothing when the count was cancelled meanwhile.
QCoro::Task<std::optional<ViewFigures>> figuresOf(SharedState shared, Snapshot snapshot,
                                                  ViewRequest request,
                                                  std::shared_ptr<QPromise<ViewFigures>> promise) {
    ViewFigures figures;
    const RecordFilter& filter = request.filter;
    // Without a span no ingest holds runs, so the figures are empty and the previous totals, when
    // asked for, are zero.
    if (!snapshot.span) {
        figures.counts = emptyCounts(filter);
        if (request.previous)
            figures.previous = PeriodTotals{};
        co_return figures;
    }
    const ViewQueryPlan plan(snapshot.versions, *snapshot.span);
    const ClickHouseClient& client = shared->client;
    // Day keys only for a range counted by day; otherwise the time keys are months, as keyOfTime
    // and yearOfTime read them.
    const bool byDay = filter.range && timeUnitFor(filter.range) == TimeUnit::day;
    // All at once: the server answers them side by side.
    QCoro::Task<QByteArray> time =
        answerOf(client, plan.timeline(filter, timeUnitFor(filter.range)));
    QCoro::Task<QByteArray> apps = answerOf(client, plan.counts(Dimension::app, filter));
    QCoro::Task<QByteArray> oses = answerOf(client, plan.counts(Dimension::os, filter));
    QCoro::Task<QByteArray> users = answerOf(client, plan.counts(Dimension::user, filter));
    QCoro::Task<QByteArray> previous =
        answerOf(client, request.previous ? plan.totals(previousFilter(filter, *request.previous))
                                          : QByteArray());

    PerDimension<std::vector<KeyCount>> byDimension;
    const QByteArray appsAnswer = co_await apps;
    byDimension[Dimension::app] = readCounts(appsAnswer, Dimension::app);
    QHash<std::uint64_t, qint64> usersOfApps;
    // The users per top app are skipped when a user is selected, since assemble then sets them
    // itself, and when the count is already cancelled. The ids are the first topAppCount apps in
    // readCounts' order.
    if (!filter.user && !promise->isCanceled()) {
        std::vector<std::uint64_t> top;
        for (const KeyCount& app : byDimension[Dimension::app]) {
            if (top.size() == ViewCounts::topAppCount)
                break;
            top.push_back(app.id);
        }
        QCoro::Task<QByteArray> asking = answerOf(client, plan.usersOfApps(filter, top));
        const QByteArray answer = co_await asking;
        RowBinaryReader reader(answer);
        while (!reader.atEnd()) {
            const std::uint64_t app = reader.readUInt64();
            usersOfApps.insert(app, qint64(reader.readUInt64()));
        }
    }
    const QByteArray timeAnswer = co_await time;
    const QByteArray osAnswer = co_await oses;
    byDimension[Dimension::os] = readCounts(osAnswer, Dimension::os);
    const QByteArray usersAnswer = co_await users;
    byDimension[Dimension::user] = readCounts(usersAnswer, Dimension::user);
    const QByteArray previousAnswer = co_await previous;
    // Cancellation is checked once every answer has been awaited, so a cancelled count assembles
    // nothing.
    if (promise->isCanceled())
        co_return std::nullopt;

    figures.counts = assemble(filter, byDay, readRunsPerKey(timeAnswer), byDimension, usersOfApps);
    if (request.previous) {
        figures.previous = PeriodTotals{};
        if (!previousAnswer.isEmpty()) {
            RowBinaryReader reader(previousAnswer);
            figures.previous->runs = qint64(reader.readUInt64());
            figures.previous->activeUsers = qint64(reader.readUInt64());
        }
    }
    co_return figures;
}

// Each try reads a fresh snapshot. A cancelled count (nullopt) ends at once without another try;
// figures read while the versions changed are dropped and counted again.
QCoro::Task<std::optional<ViewFigures>> countTries(SharedState shared, ViewRequest request,
                                                   std::shared_ptr<QPromise<ViewFigures>> promise) {
    for (int attempt = 0; attempt < maxTries; ++attempt) {
        if (promise->isCanceled())
            co_return std::nullopt;
        QCoro::Task<Snapshot> reading = snapshotOf(shared);
        const Snapshot snapshot = co_await reading;
        QCoro::Task<std::optional<ViewFigures>> counting =
            figuresOf(shared, snapshot, request, promise);
        std::optional<ViewFigures> figures = co_await counting;
        if (!figures)
            co_return std::nullopt;
        QCoro::Task<bool> checking = stillLatest(shared->client, snapshot.versions);
        if (co_await checking)
            co_return figures;
    }
    throw changedWhileCounted(shared->client);
}

// The result is set outside the try block, since no coroutine returns from inside one. A cancelled
// count finishes the future with no result.
QCoro::Task<> fulfil(SharedState shared, ViewRequest request,
                     std::shared_ptr<QPromise<ViewFigures>> promise) {
    std::optional<ViewFigures> figures;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<ViewFigures>> counting =
            countTries(shared, std::move(request), promise);
        figures = co_await counting;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        promise->setException(viewSourceFailure(failure));
    else if (figures)
        promise->addResult(std::move(*figures));
    promise->finish();
}

// The span is added even when none, so a database without finished ingests answers nullopt rather
// than failing.
QCoro::Task<> fulfilSpan(SharedState shared,
                         std::shared_ptr<QPromise<std::optional<DayRange>>> promise) {
    std::optional<DayRange> span;
    std::exception_ptr failure;
    try {
        QCoro::Task<Snapshot> reading = snapshotOf(shared);
        span = (co_await reading).span;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        promise->setException(viewSourceFailure(failure));
    else
        promise->addResult(span);
    promise->finish();
}

QCoro::Task<std::shared_ptr<RunList>> listTries(SharedState shared, RunsRequest request) {
    for (int attempt = 0; attempt < maxTries; ++attempt) {
        QCoro::Task<Snapshot> reading = snapshotOf(shared);
        const Snapshot snapshot = co_await reading;
        // No span: the list is made over an empty plan and the range {0, -1}, last before first,
        // and returned without checking the versions again.
        if (!snapshot.span) {
            QCoro::Task<std::shared_ptr<RunList>> listing = ClickHouseRunList::make(
                shared->client, shared->names, ViewQueryPlan({}, DayRange{0, -1}), DayRange{0, -1},
                request);
            co_return co_await listing;
        }
        QCoro::Task<std::shared_ptr<RunList>> listing = ClickHouseRunList::make(
            shared->client, shared->names, ViewQueryPlan(snapshot.versions, *snapshot.span),
            *snapshot.span, request);
        std::shared_ptr<RunList> list = co_await listing;
        QCoro::Task<bool> checking = stillLatest(shared->client, snapshot.versions);
        if (co_await checking)
            co_return list;
    }
    throw changedWhileCounted(shared->client);
}

// A list that arrives after cancellation is dropped; the future still finishes.
QCoro::Task<> fulfilRuns(SharedState shared, RunsRequest request,
                         std::shared_ptr<QPromise<std::shared_ptr<RunList>>> promise) {
    std::shared_ptr<RunList> list;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::shared_ptr<RunList>> listing = listTries(shared, std::move(request));
        list = co_await listing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        promise->setException(viewSourceFailure(failure));
    else if (!promise->isCanceled())
        promise->addResult(std::move(list));
    promise->finish();
}

} // namespace

// Without a given HTTP client, requests go through a CurlHttpClient.
ClickHouseViewSource::ClickHouseViewSource(ClickHouseEndpoint endpoint)
    : ClickHouseViewSource(std::move(endpoint), std::make_shared<CurlHttpClient>()) {}

ClickHouseViewSource::ClickHouseViewSource(ClickHouseEndpoint endpoint,
                                           std::shared_ptr<HttpClient> http)
    : m_shared(std::make_shared<ClickHouseViewState>(std::move(endpoint), std::move(http))) {}

ClickHouseViewSource::~ClickHouseViewSource() = default;

const ClickHouseEndpoint& ClickHouseViewSource::endpoint() const {
    return m_shared->client.endpoint();
}

// The promise is started before the coroutine runs and is held by it through the shared pointer,
// so the future stays valid after this returns.
QFuture<std::optional<DayRange>> ClickHouseViewSource::daySpan() {
    auto promise = std::make_shared<QPromise<std::optional<DayRange>>>();
    promise->start();
    QFuture<std::optional<DayRange>> future = promise->future();
    fulfilSpan(m_shared, promise);
    return future;
}

QFuture<ViewFigures> ClickHouseViewSource::startCount(ViewRequest request) {
    auto promise = std::make_shared<QPromise<ViewFigures>>();
    promise->start();
    QFuture<ViewFigures> future = promise->future();
    fulfil(m_shared, std::move(request), promise);
    return future;
}

QFuture<std::shared_ptr<RunList>> ClickHouseViewSource::runs(RunsRequest request) {
    auto promise = std::make_shared<QPromise<std::shared_ptr<RunList>>>();
    promise->start();
    QFuture<std::shared_ptr<RunList>> future = promise->future();
    fulfilRuns(m_shared, std::move(request), promise);
    return future;
}

} // namespace tallyscope
