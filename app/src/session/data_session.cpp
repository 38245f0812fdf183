/*
 * Runs a data session's jobs, loading, reloading and clearing the cache, as coroutines started on
 * the next event-loop turn, and reports them through progress, finished and failed. A file session
 * reads the year files through its RecordDataLoader and builds the records and a MemoryViewSource
 * on the thread pool; a ClickHouse session builds a ClickHouseViewSource and checks it by asking
 * for its day span. A load and a reload each refuse to start while either runs, whereas cache
 * clearings are counted and run one after another. Every coroutine stops without a word once the
 * session is deleted; on success the new source is taken over and sourceChanged emitted before the
 * job ends and finished follows.
 */
#include "session/data_session.h"

#include "core/failure_text.h"
#include "data/cache/record_file_cache.h"
#include "data/clickhouse/clickhouse_exception.h"
#include "data/clickhouse/clickhouse_view_source.h"
#include "data/loader/curl_http_client.h"
#include "data/loader/record_data_loader.h"
#include "data/loader/record_year_load_exception.h"
#include "data/loader/records_url.h"
#include "data/records/timestamp.h"
#include "data/view/memory_view_source.h"
#include "frame/models/start_unawaited.h"
#include "session/replace_reloaded_years.h"

#include <QCoro/QCoroFuture>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcDataSession, "DataSession")

QString jobName(SessionJob job) {
    switch (job) {
    case SessionJob::load:
        return QStringLiteral("Loading");
    case SessionJob::reload:
        return QStringLiteral("Reloading");
    case SessionJob::clearCache:
        return QStringLiteral("Clearing the cache");
    }
    return {};
}

// A RecordYearLoadException keeps its year and its cause text; any other failure has no year and
// uses the same text twice.
SessionJobFailure failureOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const RecordYearLoadException& e) {
        return {e.year(), e.causeText(), failureText(failure)};
    } catch (...) {
        const QString text = failureText(failure);
        return {std::nullopt, text, text};
    }
}

// The years from the first day's to the last day's.
QList<int> yearsOf(const std::optional<DayRange>& span) {
    // A span from a day in 2024 to a day in 2026 gives 2024, 2025 and 2026; no span gives an empty
    // list. month and day are discarded.
    QList<int> years;
    if (!span) {
        return years;
    }
    std::int64_t first = 0;
    std::int64_t last = 0;
    int month = 0;
    int day = 0;
    civilFromDays(span->first, first, month, day);
    civilFromDays(span->last, last, month, day);
    for (std::int64_t year = first; year <= last; ++year) {
        years.append(int(year));
    }
    return years;
}

} // namespace

std::optional<QString> clickHouseUrlFromEnvironment() {
    // Trimmed, so a blank variable counts as unset and the session reads files instead.
    const QString url = qEnvironmentVariable("TALLYSCOPE_CLICKHOUSE_URL").trimmed();
    if (url.isEmpty()) {
        return std::nullopt;
    }
    return url;
}

// Records and their source, made on the pool.
struct DataSession::Loaded {
    std::shared_ptr<const RecordList> records;
    std::shared_ptr<ViewSource> source;

    static Loaded of(RecordList records) {
        // Runs on a pool thread; the list is shared by the returned records and by the source
        // indexing it.
        auto list = std::make_shared<const RecordList>(std::move(records));
        // Indexing millions of records takes a few hundred milliseconds.
        return {list, std::make_shared<MemoryViewSource>(list)};
    }
};

DataSession::DataSession(QObject* parent)
    : DataSession(std::make_shared<RecordFileCache>(), nullptr, parent) {}

// Without a given loader, one is made over the same cache, so loading and clearing work on one
// cache.
DataSession::DataSession(std::shared_ptr<RecordFileCache> cache,
                         std::unique_ptr<RecordDataLoader> loader, QObject* parent)
    : QObject(parent)
    , m_cache(std::move(cache))
    , m_loader(loader ? std::move(loader) : std::make_unique<RecordDataLoader>(m_cache))
    , m_records(std::make_shared<const RecordList>()) {}

DataSession::DataSession(ClickHouseConnection connection, QObject* parent)
    : DataSession(std::make_shared<RecordFileCache>(), nullptr, parent) {
    // A connection without an HTTP client gets a CurlHttpClient.
    if (!connection.http) {
        connection.http = std::make_shared<CurlHttpClient>();
    }
    m_clickHouse = std::move(connection);
}

std::unique_ptr<DataSession> DataSession::forApplication() {
    // With the variable set the application talks to ClickHouse; otherwise it reads the year
    // files.
    if (const std::optional<QString> url = clickHouseUrlFromEnvironment()) {
        return std::make_unique<DataSession>(ClickHouseConnection{*url, nullptr});
    }
    return std::make_unique<DataSession>();
}

DataSession::~DataSession() = default;

QString DataSession::connectionName() const {
    if (!m_clickHouse) {
        return {};
    }
    try {
        // Shown as the endpoint's display form, a middle dot and the database.
        const ClickHouseEndpoint endpoint = ClickHouseEndpoint::parse(m_clickHouse->url);
        return endpoint.displayUrl() + QStringLiteral(" \u00b7 ") + endpoint.database;
    } catch (const ClickHouseException&) {
        // The load says what is wrong with it.
        return displayUrl(m_clickHouse->url);
    }
}

const std::shared_ptr<const Clock>& DataSession::clock() const {
    return m_loader->clock();
}

bool DataSession::isRunning(SessionJob job) const {
    switch (job) {
    case SessionJob::load:
        return m_loading;
    case SessionJob::reload:
        return m_reloading;
    case SessionJob::clearCache:
        // Counts clearings asked for that have not ended yet, the running one included.
        return m_clearings > 0;
    }
    return false;
}

bool DataSession::useRecordsUrl(const QString& recordsUrl) {
    // A new base URL is refused while a load or reload runs and for a ClickHouse session;
    // otherwise the loader is replaced by one reading from recordsUrl.
    if (m_loading || m_reloading || m_clickHouse) {
        return false;
    }
    m_loader = m_loader->withBaseUrl(recordsUrl);
    return true;
}

QString DataSession::recordsUrl() const {
    return m_loader->baseUrl();
}

bool DataSession::load() {
    // A clearing that runs does not hold back a load.
    if (m_loading || m_reloading) {
        return false;
    }
    if (m_clickHouse) {
        start(SessionJob::load, [this] { return runConnect(SessionJob::load); });
    } else {
        start(SessionJob::load, [this] { return runLoad(std::nullopt); });
    }
    return true;
}

bool DataSession::open(RecordList records, StaleCopies staleCopies) {
    if (m_loading || m_reloading) {
        return false;
    }
    // Kept behind a shared pointer so the lambda stays copyable, as std::function needs; the
    // records move out when it runs.
    auto given = std::make_shared<ReloadDataResult>();
    given->records = std::move(records);
    given->staleCopies = std::move(staleCopies);
    start(SessionJob::load, [this, given] { return runLoad(std::move(*given)); });
    return true;
}

bool DataSession::reload() {
    if (m_loading || m_reloading) {
        return false;
    }
    if (m_clickHouse) {
        start(SessionJob::reload, [this] { return runConnect(SessionJob::reload); });
    } else {
        start(SessionJob::reload, [this] { return runReload(); });
    }
    return true;
}

bool DataSession::clearCache() {
    // A reload reads and writes the cache.
    if (m_reloading) {
        return false;
    }
    start(SessionJob::clearCache, [this] { return runClearCache(); });
    return true;
}

void DataSession::start(SessionJob job, std::function<QCoro::Task<>()> run) {
    switch (job) {
    case SessionJob::load:
        m_loading = true;
        break;
    case SessionJob::reload:
        m_reloading = true;
        break;
    case SessionJob::clearCache:
        // The clearing that runs takes this one on after itself.
        if (m_clearings++ > 0) {
            emit runningChanged();
            return;
        }
        break;
    }
    // Emitted before the job starts, so listeners see isRunning true at once.
    emit runningChanged();
    // On the next turn, so that the caller connects before anything is reported.
    QMetaObject::invokeMethod(
        this, [run = std::move(run), job] { startUnawaited(run(), lcDataSession(), jobName(job)); },
        Qt::QueuedConnection);
}

void DataSession::end(SessionJob job) {
    switch (job) {
    case SessionJob::load:
        m_loading = false;
        break;
    case SessionJob::reload:
        m_reloading = false;
        break;
    case SessionJob::clearCache:
        --m_clearings;
        break;
    }
    emit runningChanged();
}

QCoro::Task<> DataSession::runLoad(std::optional<ReloadDataResult> given) {
    const QPointer<DataSession> self(this);
    // The loader may report after the session is deleted; the guard drops those reports.
    RecordDataLoader::ProgressCallback onProgress = [self](int year, double fraction) {
        if (self) {
            emit self->progress(SessionJob::load, year, fraction);
        }
    };
    std::optional<ReloadDataResult> result = std::move(given);
    std::exception_ptr failure;
    // Records given through open skip the loader and go straight to indexing.
    if (!result) {
        try {
            QCoro::Task<ReloadDataResult> loading =
                m_loader->loadAllYearsNotingStale(std::move(onProgress));
            result = co_await loading;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    std::optional<Loaded> loaded;
    if (self && result) {
        try {
            // The records move into the pool task; result keeps its years and stale copies for
            // later.
            QFuture<Loaded> making =
                QtConcurrent::run([records = std::move(result->records)]() mutable {
                    return Loaded::of(std::move(records));
                });
            loaded = co_await making;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // With the session gone nothing is ended or emitted.
    if (!self) {
        co_return;
    }
    if (!loaded) {
        end(SessionJob::load);
        emit failed(SessionJob::load, failureOf(failure));
        co_return;
    }
    // Counted before adopt moves the records out of loaded.
    const SessionJobResult done{result->years, qint64(loaded->records->size())};
    m_staleCopies = result->staleCopies;
    adopt(*std::move(loaded));
    end(SessionJob::load);
    emit finished(SessionJob::load, done);
}

QCoro::Task<> DataSession::runReload() {
    const QPointer<DataSession> self(this);
    std::shared_ptr<const ReloadDataResult> result;
    std::exception_ptr failure;
    try {
        // Years still held as stale copies are asked for again together with the missing and
        // current ones.
        const QList<int> staleYears = m_staleCopies.keys();
        QCoro::Task<ReloadDataResult> reloading = m_loader->reloadMissingAndCurrent(
            *m_records, QSet<int>(staleYears.cbegin(), staleYears.cend()));
        ReloadDataResult reloaded = co_await reloading;
        result = std::make_shared<const ReloadDataResult>(std::move(reloaded));
    } catch (...) {
        failure = std::current_exception();
    }
    std::optional<Loaded> loaded;
    if (self && result) {
        try {
            // The records held now stay as they are while the pool reads them.
            QFuture<Loaded> making = QtConcurrent::run([records = m_records, result] {
                return Loaded::of(replaceReloadedYears(*records, *result));
            });
            loaded = co_await making;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self) {
        co_return;
    }
    if (!loaded) {
        end(SessionJob::reload);
        emit failed(SessionJob::reload, failureOf(failure));
        co_return;
    }
    // Reloaded years are no longer stale; removing them first keeps a year that came back stale
    // again in the map.
    for (const int year : result->years) {
        m_staleCopies.remove(year);
    }
    m_staleCopies.insert(result->staleCopies);
    adopt(*std::move(loaded));
    end(SessionJob::reload);
    // The count is the records read by this reload, not the whole list.
    emit finished(SessionJob::reload, {result->years, qint64(result->records.size())});
}

QCoro::Task<> DataSession::runClearCache() {
    const QPointer<DataSession> self(this);
    // The cache lives until the clearing ends, even when the session goes first.
    const std::shared_ptr<RecordFileCache> cache = m_cache;
    // Clearings asked for meanwhile run after this one, each reported: removing a folder that
    // another removal is emptying would fail.
    do {
        std::exception_ptr failure;
        try {
            QCoro::Task<> clearing = cache->clearAll();
            co_await clearing;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) {
            co_return;
        }
        // Each pass ends one clearing before reporting it: a counter of 2 drops to 1, so the loop
        // runs once more, then to 0 and it stops.
        end(SessionJob::clearCache);
        if (failure) {
            emit failed(SessionJob::clearCache, failureOf(failure));
        } else {
            emit finished(SessionJob::clearCache, {});
        }
    } while (self && m_clearings > 0);
}

QCoro::Task<> DataSession::runConnect(SessionJob job) {
    const QPointer<DataSession> self(this);
    // Copied, so the coroutine does not read m_clickHouse again after it suspends.
    const ClickHouseConnection connection = *m_clickHouse;
    std::shared_ptr<ClickHouseViewSource> source;
    std::optional<DayRange> span;
    qint64 runs = 0;
    std::exception_ptr failure;
    try {
        source = std::make_shared<ClickHouseViewSource>(ClickHouseEndpoint::parse(connection.url),
                                                        connection.http);
        // Reaches the server and reads the database: what fails here fails the job, not the
        // dashboard's first figures.
        QFuture<std::optional<DayRange>> asking = source->daySpan();
        span = co_await asking;
        // Only a reload counts all runs; a load reports 0, and an empty database, with no span,
        // reports no years and 0 runs.
        if (job == SessionJob::reload && span) {
            QFuture<ViewFigures> counting = source->count({});
            const ViewFigures figures = co_await counting;
            runs = figures.counts.total;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    // On failure the old source stays in place and no sourceChanged is emitted.
    if (failure) {
        end(job);
        emit failed(job, failureOf(failure));
        co_return;
    }
    m_source = std::move(source);
    m_loadedAt = m_loader->clock()->nowUtcMicros();
    emit sourceChanged(m_source);
    end(job);
    emit finished(job, {yearsOf(span), runs});
}

void DataSession::adopt(Loaded loaded) {
    m_records = std::move(loaded.records);
    m_source = std::move(loaded.source);
    // Timestamped from the loader's clock, the same clock that clock() returns.
    m_loadedAt = m_loader->clock()->nowUtcMicros();
    emit sourceChanged(m_source);
}

} // namespace tallyscope
