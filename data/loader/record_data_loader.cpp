/*
 * Loads year files into one shared record list through a settings block that every operation holds
 * by shared pointer, so an operation can outlive its loader. The public methods pick the years,
 * and which of them must be fetched again, then _loadYears walks them in order. A year comes from
 * a folder through _readFromFolder, or otherwise from the cache's stream, which runs _download
 * whenever it asks for one. _download sends through the client held weakly in the settings and,
 * once the writer finishes, refuses bodies that are no year file.
 */
#include "data/loader/record_data_loader.h"

#include "data/cache/file_access_exception.h"
#include "data/cache/system_clock.h"
#include "data/loader/byte_count_text.h"
#include "data/loader/curl_http_client.h"
#include "data/loader/download_exception.h"
#include "data/loader/not_a_year_file_exception.h"
#include "data/loader/record_year_load_exception.h"
#include "data/loader/records_url.h"
#include "data/loader/records_url_exception.h"
#include "data/loader/year_download_sink.h"
#include "data/loader/year_folder.h"
#include "data/records/timestamp.h"
#include "data/records/year_file.h"

#include <optional>
#include <set>

namespace tallyscope {

// Every awaited task or future is made in a statement of its own: GCC 12 destroys temporaries
// of a co_await expression twice (closures, argument copies).

struct RecordDataLoader::Settings {
    std::shared_ptr<RecordFileCache> cache;
    // Weak, so a running download learns from lock() whether the loader, the client's only owner,
    // still exists.
    std::weak_ptr<HttpClient> client;
    std::shared_ptr<const Clock> clock;
    int firstYear;
    QString baseUrl;
    // A refused base URL is kept here instead of failing construction; every download rethrows it.
    std::optional<RecordsUrlException> baseUrlRefusal;
    // Set when the year files are read from a folder instead of downloaded.
    std::optional<QString> folder;
    TransferLimits limits;
};

RecordDataLoader::RecordDataLoader(std::shared_ptr<RecordFileCache> cache)
    : RecordDataLoader(std::move(cache), std::make_unique<CurlHttpClient>(),
                       std::make_shared<SystemClock>(), configuredRecordsUrl()) {}

RecordDataLoader::RecordDataLoader(std::shared_ptr<RecordFileCache> cache,
                                   std::unique_ptr<HttpClient> client,
                                   std::shared_ptr<const Clock> clock, QString baseUrl,
                                   int firstYear, TransferLimits limits)
    : m_client(std::move(client)) {
    auto settings = std::make_shared<Settings>();
    settings->cache = std::move(cache);
    settings->client = m_client;
    settings->clock = std::move(clock);
    settings->firstYear = firstYear;
    settings->limits = limits;
    // When the base URL names a folder, its path becomes the base URL and is never checked as a
    // records URL.
    settings->folder = recordsFolderOf(baseUrl);
    try {
        settings->baseUrl = settings->folder ? *settings->folder : checkedRecordsBaseUrl(baseUrl);
    } catch (const RecordsUrlException& refusal) {
        settings->baseUrl = baseUrl;
        settings->baseUrlRefusal = refusal;
    }
    // Const from here on; operations share this pointer instead of reading the loader.
    m_settings = std::move(settings);
}

RecordDataLoader::~RecordDataLoader() = default;

std::unique_ptr<RecordDataLoader> RecordDataLoader::withBaseUrl(QString baseUrl) const {
    // Shares cache, clock, first year and limits, but makes a new client, so each loader's
    // downloads end with that loader.
    return std::make_unique<RecordDataLoader>(m_settings->cache, std::make_unique<CurlHttpClient>(),
                                              m_settings->clock, std::move(baseUrl),
                                              m_settings->firstYear, m_settings->limits);
}

std::optional<QString> RecordDataLoader::folder() const {
    return m_settings->folder;
}

int RecordDataLoader::firstYear() const {
    return m_settings->firstYear;
}

QString RecordDataLoader::baseUrl() const {
    return m_settings->baseUrl;
}

const TransferLimits& RecordDataLoader::limits() const {
    return m_settings->limits;
}

const std::shared_ptr<const Clock>& RecordDataLoader::clock() const {
    return m_settings->clock;
}

QCoro::Task<RecordList> RecordDataLoader::loadAllYears(ProgressCallback onProgress) const {
    // The settings go by value into the task, keeping them alive if the loader is destroyed
    // midway.
    return _recordsOf(_loadAllYears(m_settings, std::move(onProgress)));
}

QCoro::Task<ReloadDataResult>
RecordDataLoader::loadAllYearsNotingStale(ProgressCallback onProgress) const {
    return _loadAllYears(m_settings, std::move(onProgress));
}

// Drops the years and stale-copy notes, keeping only the records.
QCoro::Task<RecordList> RecordDataLoader::_recordsOf(QCoro::Task<ReloadDataResult> loading) {
    ReloadDataResult result = co_await loading;
    co_return std::move(result.records);
}

QCoro::Task<ReloadDataResult> RecordDataLoader::_loadAllYears(SharedSettings settings,
                                                              ProgressCallback onProgress) {
    // When firstYear lies after the current year, the list stays empty and the result has no
    // records.
    const int currentYear = settings->clock->currentLocalYear();
    QList<int> years;
    for (int year = settings->firstYear; year <= currentYear; ++year)
        years.append(year);
    // No forced year: each may come from a fresh cached copy.
    return _loadYears(settings, std::move(onProgress), years, QSet<int>(), currentYear);
}

QCoro::Task<ReloadDataResult>
RecordDataLoader::reloadMissingAndCurrent(const RecordList& records,
                                          const QSet<int>& staleYears) const {
    // A folder is read whole again: any file may have changed, and reading it costs no server.
    if (m_settings->folder)
        return _loadAllYears(m_settings, {});
    const int currentYear = m_settings->clock->currentLocalYear();
    // Records come in runs of one year, so only a record outside the last year's span needs
    // its calendar year worked out; the UI thread scans millions of records here.
    std::set<std::int64_t> present;
    // The span starts empty, [0, 0), so the first record always gets its year computed.
    std::int64_t spanBegin = 0;
    std::int64_t spanEnd = 0;
    for (const UsageRecord& record : records) {
        const std::int64_t micros = record.timestamp().micros();
        if (micros >= spanBegin && micros < spanEnd) {
            continue;
        }
        // Example: for a run of 2025 records, the year is computed once; the span becomes the
        // start of 2025 up to the start of 2026, and later 2025 records skip. Records that switch
        // years recompute, and the set drops repeats.
        const std::int64_t year = record.year();
        present.insert(year);
        spanBegin = daysFromCivil(year, 1, 1) * Timestamp::microsPerDay;
        spanEnd = daysFromCivil(year + 1, 1, 1) * Timestamp::microsPerDay;
    }
    QList<int> years;
    // A stale year's copy may still count as fresh (the current year's, after the year turned),
    // so it is downloaded again like the current year.
    QSet<int> force{currentYear};
    // Example: with firstYear 2024, current year 2026, records of 2025 only and staleYears {2025},
    // years becomes 2024, 2025, 2026 and force becomes {2025, 2026}. 2024 may still come from a
    // fresh copy. Stale years outside this range are ignored.
    for (int year = m_settings->firstYear; year < currentYear; ++year) {
        if (staleYears.contains(year))
            force.insert(year);
        if (!present.contains(year) || staleYears.contains(year))
            years.append(year);
    }
    // Appended once, after the loop, so the list stays ascending with the current year last.
    years.append(currentYear);
    return _loadYears(m_settings, {}, years, force, currentYear);
}

QCoro::Task<ReloadDataResult> RecordDataLoader::_loadYears(SharedSettings settings,
                                                           ProgressCallback onProgress,
                                                           QList<int> years, QSet<int> forceYears,
                                                           int currentYear) {
    ReloadDataResult result;
    // Each year is parsed straight onto the years before it, on the workers that read it.
    auto records = std::make_shared<RecordList>();
    if (settings->folder) {
        // The folder is checked once, before any year is read.
        QCoro::Task<> checking = checkRecordsFolder(*settings->folder);
        co_await checking;
    }
    bool anyFile = false;
    for (const int year : years) {
        // A failure of any year is caught here and rethrown below, wrapped with that year, which
        // ends the loop: later years are not tried.
        std::exception_ptr failure;
        try {
            const QString fileName = yearFileName(year);
            auto parsed = std::make_shared<YearTextSink>(records);
            if (settings->folder) {
                QCoro::Task<bool> reading =
                    _readFromFolder(settings, fileName, year, onProgress, parsed);
                const bool found = co_await reading;
                anyFile = anyFile || found;
                // A folder year counts as loaded, and reports 1.0, whether or not its file was
                // found.
                result.years.append(year);
                if (onProgress)
                    onProgress(year, 1.0);
                continue;
            }
            // The cache decides whether to serve its copy or run the lambda for a download. The
            // last flag asks for a new download for years in forceYears.
            QCoro::Task<RecordFileCache::Streamed> streaming = settings->cache->stream(
                fileName,
                [settings, fileName, year, currentYear, onProgress,
                 parsed](DownloadWriter& writer) {
                    return _download(settings, fileName, year, currentYear, onProgress, writer,
                                     parsed);
                },
                parsed, forceYears.contains(year));
            const RecordFileCache::Streamed streamed = co_await streaming;
            result.years.append(year);
            // Set when the cache served an older copy; its micros value is noted under the year.
            if (streamed.staleCopyMicros)
                result.staleCopies.insert(year, *streamed.staleCopyMicros);
            if (onProgress)
                onProgress(year, 1.0);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            throw RecordYearLoadException(year, failure);
    }
    // A folder without a single year file is most likely the wrong one.
    if (settings->folder && !anyFile && !years.isEmpty())
        throw FileAccessException(*settings->folder,
                                  QStringLiteral("No year file (record-YYYY.tsv) in the folder"));
    result.records = std::move(*records);
    co_return result;
}

QCoro::Task<bool> RecordDataLoader::_readFromFolder(SharedSettings settings, QString fileName,
                                                    int year, ProgressCallback onProgress,
                                                    std::shared_ptr<YearTextSink> parsed) {
    const QString path = *settings->folder + QLatin1Char('/') + fileName;
    std::function<void(qint64, qint64)> fileProgress;
    if (onProgress) {
        fileProgress = [onProgress, year](qint64 read, qint64 size) {
            // A zero size reports nothing, which also avoids dividing by zero.
            if (size > 0)
                onProgress(year, double(read) / double(size));
        };
    }
    // The file is held to the same body-size limit as a download.
    QCoro::Task<bool> reading =
        readYearFile(path, parsed, settings->limits.maxBodySize, std::move(fileProgress));
    // A year without a file simply has no records.
    const bool found = co_await reading;
    // An empty file is accepted as a year without records; only non-empty text with no record line
    // is refused.
    if (found && parsed->bytes() > 0 && parsed->recordCount() == 0)
        throw FileAccessException(
            path, QStringLiteral("No line of the file is a record, not a year file"));
    co_return found;
}

QCoro::Task<> RecordDataLoader::_download(SharedSettings settings, QString fileName, int year,
                                          int currentYear, ProgressCallback onProgress,
                                          DownloadWriter& writer,
                                          std::shared_ptr<const YearTextSink> parsed) {
    // Thrown before any request, so a refused URL never reaches the network.
    if (settings->baseUrlRefusal)
        throw *settings->baseUrlRefusal;
    const QUrl url(settings->baseUrl + QLatin1Char('/') + fileName, QUrl::StrictMode);
    HttpClient::ProgressCallback clientProgress;
    if (onProgress) {
        clientProgress = [onProgress, year](qint64 received, qint64 total) {
            // A total of -1 (no announced length) or 0 reports nothing for this year until the
            // final 1.0.
            if (total > 0)
                onProgress(year, double(received) / double(total));
        };
    }
    std::shared_ptr<HttpClient> client = settings->client.lock();
    // An empty lock means the loader, and with it the client, was destroyed before this year's
    // download started.
    if (!client)
        throw DownloadException(url, QStringLiteral("the download was cancelled"));
    // The sink lives in this frame, which lasts until `sending` finishes, as send() requires.
    YearDownloadSink body(writer, url);
    HttpRequest request;
    request.url = url;
    QCoro::Task<HttpResponse> sending =
        client->send(request, settings->limits, body, clientProgress);
    // Only the loader holds the client while the transfer runs, so its end cancels it.
    client.reset();
    co_await sending;
    // The writer is finished only after the whole body has arrived; the checks below then read
    // what the sink parsed.
    QCoro::Task<> finishing = writer.finish();
    co_await finishing;

    // Example: in 2026, an empty body for 2026 is accepted, while an empty body for 2025 is
    // refused.
    if (parsed->bytes() == 0) {
        // A new year starts empty; a year that has ended does not become empty.
        if (year == currentYear)
            co_return;
        throw NotAYearFileException(
            url, QStringLiteral("the server sent an empty file for a year that has ended"));
    }
    // The byte count in the message is the writer's size.
    if (parsed->recordCount() == 0)
        throw NotAYearFileException(
            url, QStringLiteral("the server sent %1 bytes in which no line is a record, not a "
                                "year file")
                     .arg(groupedCount(writer.size())));
    // Every line of a year file ends with a line feed: a body that stops inside one was cut,
    // whatever length was announced with it.
    if (!parsed->endsWithLineFeed())
        throw NotAYearFileException(
            url, QStringLiteral("the server sent a file that ends in the middle of a line"));
}

} // namespace tallyscope
