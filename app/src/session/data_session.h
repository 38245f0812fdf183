#pragma once

#include "data/loader/reload_data_result.h"
#include "data/records/usage_record.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tallyscope {

class Clock;
class HttpClient;
class RecordDataLoader;
class RecordFileCache;
class ViewSource;

// The jobs a DataSession runs.
enum class SessionJob {
    // Every year from the first to the current one, with progress per year.
    load,
    // The missing years, those served from an older copy and the current year.
    reload,
    clearCache,
};

// What a finished load or reload brought: the years loaded, in order, and their records.
struct SessionJobResult {
    QList<int> years;
    qint64 records = 0;
};

// Why a job failed.
struct SessionJobFailure {
    // The year whose file failed, when one did.
    std::optional<int> year;
    // What went wrong with that year, or with the job.
    QString cause;
    // The failure's text form ("Failed to load record-2025.tsv: …").
    QString text;
};

// A ClickHouse database that tallyscope-ingest fills, asked for the figures instead of year
// files being downloaded and counted here.
struct ClickHouseConnection {
    // The server's HTTP address as given, such as "http://host:8123/?database=usage".
    QString url;
    // Null: a client of the session's own.
    std::shared_ptr<HttpClient> http;
};

// The address in TALLYSCOPE_CLICKHOUSE_URL; nothing when it is unset or blank.
std::optional<QString> clickHouseUrlFromEnvironment();

// The records the dashboard shows and where they come from: owns the record file cache and
// the loader, runs the jobs that load, reload and clear them, and holds the records with the
// view source that counts them.
//
// Each job reports through signals: progress while it runs (a load, per year), then finished or
// failed, once. Records and their view source are made on the thread pool, never on the thread
// that runs the window; a failed job leaves them as they were.
//
// One load or reload runs at a time; clearing the cache is refused while a reload reads and
// writes it, and a clearing asked for while one runs follows it.
//
// On a ClickHouse database no year file is read: a load connects (it asks the database which
// days hold runs, so a server that cannot be reached or refuses fails the load with its own
// message) and hands out a ClickHouseViewSource; a reload connects again and hands out a new
// one, so the figures are asked afresh. Nothing of it waits on the window's thread.
class DataSession : public QObject {
    Q_OBJECT

public:
    // The application's: the cache in the application-support folder, a loader against the
    // records server with the system clock.
    explicit DataSession(QObject* parent = nullptr);
    // loader must use cache.
    DataSession(std::shared_ptr<RecordFileCache> cache, std::unique_ptr<RecordDataLoader> loader,
                QObject* parent = nullptr);
    // Figures from a ClickHouse database; the cache (cleared on request) is the application's.
    explicit DataSession(ClickHouseConnection connection, QObject* parent = nullptr);
    // The application's session: on the database TALLYSCOPE_CLICKHOUSE_URL names when it is
    // set, else on the year files.
    static std::unique_ptr<DataSession> forApplication();
    ~DataSession() override;

    // Each starts its job and returns true, or returns false, starting nothing, when the job
    // cannot run now. A job's signals come after this returns.
    bool load();
    bool reload();
    bool clearCache();
    // Takes records that were loaded elsewhere as a load would bring them (the same job, with
    // no progress): made ready on the pool, then finished(load).
    bool open(RecordList records, StaleCopies staleCopies = {});

    bool isRunning(SessionJob job) const;

    // Where the next jobs read the year files: a server's URL, or a folder (a "file:" URL or an
    // absolute path) read past the cache. Refused (false) while a load or reload runs, and on a
    // ClickHouse database, which reads no year files; the records stay until the next load
    // replaces them.
    bool useRecordsUrl(const QString& recordsUrl);
    // The server's base URL, or the folder's path.
    QString recordsUrl() const;
    bool usesClickHouse() const { return m_clickHouse.has_value(); }
    // The database asked, for people: its server without credentials and its name; empty when
    // the figures come from year files.
    QString connectionName() const;

    const std::shared_ptr<RecordFileCache>& cache() const { return m_cache; }
    // The loader's clock: what "now" and "today" are.
    const std::shared_ptr<const Clock>& clock() const;
    // Empty before the first load has finished.
    const std::shared_ptr<const RecordList>& records() const { return m_records; }
    // The figures of records(); null before the first load has finished.
    const std::shared_ptr<ViewSource>& source() const { return m_source; }
    // The years whose file came from an older cached copy, with the copy's time.
    const StaleCopies& staleCopies() const { return m_staleCopies; }
    // When the records were last loaded or reloaded, in microseconds since the epoch.
    std::optional<std::int64_t> loadedAt() const { return m_loadedAt; }

signals:
    void progress(tallyscope::SessionJob job, int year, double fraction);
    void finished(tallyscope::SessionJob job, const tallyscope::SessionJobResult& result);
    void failed(tallyscope::SessionJob job, const tallyscope::SessionJobFailure& failure);
    // New records with their source, and with them new stale copies and load time.
    void sourceChanged(const std::shared_ptr<tallyscope::ViewSource>& source);
    // A job started or ended.
    void runningChanged();

private:
    struct Loaded;

    // given: the records of open(), instead of the loader's.
    QCoro::Task<> runLoad(std::optional<ReloadDataResult> given);
    QCoro::Task<> runReload();
    QCoro::Task<> runClearCache();
    QCoro::Task<> runConnect(SessionJob job);
    void start(SessionJob job, std::function<QCoro::Task<>()> run);
    void end(SessionJob job);
    void adopt(Loaded loaded);

    std::shared_ptr<RecordFileCache> m_cache;
    std::unique_ptr<RecordDataLoader> m_loader;
    std::optional<ClickHouseConnection> m_clickHouse;
    std::shared_ptr<const RecordList> m_records;
    std::shared_ptr<ViewSource> m_source;
    StaleCopies m_staleCopies;
    std::optional<std::int64_t> m_loadedAt;
    bool m_loading = false;
    bool m_reloading = false;
    int m_clearings = 0;
};

} // namespace tallyscope
