#include "data/loader/record_data_loader.h"

#include "data/cache/system_clock.h"
#include "data/loader/curl_http_client.h"
#include "data/loader/download_exception.h"
#include "data/loader/record_year_load_exception.h"
#include "data/loader/records_url.h"
#include "data/loader/records_url_exception.h"
#include "data/records/timestamp.h"
#include "data/records/year_file.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <set>

namespace tallyscope {

// Every awaited task or future is made in a statement of its own: GCC 12 destroys temporaries
// of a co_await expression twice (closures, argument copies).

struct RecordDataLoader::Settings {
    std::shared_ptr<RecordFileCache> cache;
    std::weak_ptr<HttpClient> client;
    std::shared_ptr<const Clock> clock;
    int firstYear;
    QString baseUrl;
    std::optional<RecordsUrlException> baseUrlRefusal;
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
    try {
        settings->baseUrl = checkedRecordsBaseUrl(baseUrl);
    } catch (const RecordsUrlException& refusal) {
        settings->baseUrl = baseUrl;
        settings->baseUrlRefusal = refusal;
    }
    m_settings = std::move(settings);
}

RecordDataLoader::~RecordDataLoader() = default;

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
    return _recordsOf(_loadAllYears(m_settings, std::move(onProgress)));
}

QCoro::Task<ReloadDataResult>
RecordDataLoader::loadAllYearsNotingStale(ProgressCallback onProgress) const {
    return _loadAllYears(m_settings, std::move(onProgress));
}

QCoro::Task<RecordList> RecordDataLoader::_recordsOf(QCoro::Task<ReloadDataResult> loading) {
    ReloadDataResult result = co_await loading;
    co_return std::move(result.records);
}

QCoro::Task<ReloadDataResult> RecordDataLoader::_loadAllYears(SharedSettings settings,
                                                              ProgressCallback onProgress) {
    const int currentYear = settings->clock->currentLocalYear();
    QList<int> years;
    for (int year = settings->firstYear; year <= currentYear; ++year)
        years.append(year);
    return _loadYears(settings, std::move(onProgress), years, QSet<int>());
}

QCoro::Task<ReloadDataResult>
RecordDataLoader::reloadMissingAndCurrent(const RecordList& records,
                                          const QSet<int>& staleYears) const {
    const int currentYear = m_settings->clock->currentLocalYear();
    // Records come in runs of one year, so only a record outside the last year's span needs
    // its calendar year worked out; the UI thread scans millions of records here.
    std::set<std::int64_t> present;
    std::int64_t spanBegin = 0;
    std::int64_t spanEnd = 0;
    for (const UsageRecord& record : records) {
        const std::int64_t micros = record.timestamp().micros();
        if (micros >= spanBegin && micros < spanEnd) {
            continue;
        }
        const std::int64_t year = record.year();
        present.insert(year);
        spanBegin = daysFromCivil(year, 1, 1) * Timestamp::microsPerDay;
        spanEnd = daysFromCivil(year + 1, 1, 1) * Timestamp::microsPerDay;
    }
    QList<int> years;
    // A stale year's copy may still count as fresh (the current year's, after the year turned),
    // so it is downloaded again like the current year.
    QSet<int> force{currentYear};
    for (int year = m_settings->firstYear; year < currentYear; ++year) {
        if (staleYears.contains(year))
            force.insert(year);
        if (!present.contains(year) || staleYears.contains(year))
            years.append(year);
    }
    years.append(currentYear);
    return _loadYears(m_settings, {}, years, force);
}

QCoro::Task<ReloadDataResult> RecordDataLoader::_loadYears(SharedSettings settings,
                                                           ProgressCallback onProgress,
                                                           QList<int> years, QSet<int> forceYears) {
    ReloadDataResult result;
    for (const int year : years) {
        std::exception_ptr failure;
        try {
            const QString fileName = yearFileName(year);
            QCoro::Task<RecordFileCache::Read> reading = settings->cache->read(
                fileName,
                [settings, fileName, year, onProgress] {
                    return _download(settings, fileName, year, onProgress);
                },
                forceYears.contains(year));
            const RecordFileCache::Read read = co_await reading;
            const Utf8Text& text = read.text;
            // The list goes to the worker and back, so the year is parsed straight onto the
            // years before it; shared, so that it travels without a copy.
            auto records = std::make_shared<RecordList>(std::move(result.records));
            QFuture<std::shared_ptr<RecordList>> parsing = QtConcurrent::run([text, records] {
                appendYearFileUtf8(text.bytes(), *records);
                return records;
            });
            const std::shared_ptr<RecordList> parsed = co_await parsing;
            result.records = std::move(*parsed);
            result.years.append(year);
            if (read.staleCopyMicros)
                result.staleCopies.insert(year, *read.staleCopyMicros);
            if (onProgress)
                onProgress(year, 1.0);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            throw RecordYearLoadException(year, failure);
    }
    co_return result;
}

QCoro::Task<Utf8Text> RecordDataLoader::_download(SharedSettings settings, QString fileName,
                                                  int year, ProgressCallback onProgress) {
    if (settings->baseUrlRefusal)
        throw *settings->baseUrlRefusal;
    const QUrl url(settings->baseUrl + QLatin1Char('/') + fileName, QUrl::StrictMode);
    HttpClient::ProgressCallback clientProgress;
    if (onProgress) {
        clientProgress = [onProgress, year](qint64 received, qint64 total) {
            if (total > 0)
                onProgress(year, double(received) / double(total));
        };
    }
    std::shared_ptr<HttpClient> client = settings->client.lock();
    if (!client)
        throw DownloadException(url, QStringLiteral("the download was cancelled"));
    QCoro::Task<Utf8Text> getting = client->getText(url, settings->limits, clientProgress);
    // Only the loader holds the client while the transfer runs, so its end cancels it.
    client.reset();
    co_return co_await getting;
}

} // namespace tallyscope
