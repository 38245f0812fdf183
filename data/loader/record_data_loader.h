#pragma once

#include "data/cache/clock.h"
#include "data/cache/record_file_cache.h"
#include "data/loader/http_client.h"
#include "data/loader/reload_data_result.h"
#include "data/loader/transfer_limits.h"
#include "data/loader/year_text_sink.h"
#include "data/records/usage_record.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tallyscope {

// Turns years into usage records: takes every year file from the record file cache, which
// reads it from disk or downloads it through this loader, and parses its UTF-8 bytes off the
// calling thread as they come (the text is never decoded, nor held, as a whole); reports
// progress per year. Years are loaded strictly one after another; the first year that fails
// ends the operation with a RecordYearLoadException.
//
// Only a complete 2xx answer that is a year file replaces a cached copy: not 204 or an HTML
// page or JSON document, not text in which no line is a record, not a file that ends in the
// middle of a line, and an empty file only for the current year, which starts empty. Any of
// these fails the download with NotAYearFileException, so the year falls back to its copy.
//
// The base URL is checked when the loader is made, but a refused URL is reported on first
// use: every download then fails with RecordsUrlException as its cause (so the year falls
// back to a cached copy or fails like an unreachable server), and nothing is requested.
// A loader keeps nothing between operations. It may be destroyed while an operation runs: the
// operation keeps the other settings alive, but the client goes with the loader, which
// cancels its download, so the operation ends soon with a failure (or a cached copy).
class RecordDataLoader {
public:
    // (year, fraction): received ÷ total while a year downloads with a known length, not
    // clamped; exactly 1.0 once the year is read and parsed.
    using ProgressCallback = std::function<void(int year, double fraction)>;

    static constexpr int defaultFirstYear = 2024;

    // The loader the screens use: a new CurlHttpClient, the system clock, the configured
    // records URL (configuredRecordsUrl()), first year 2024, the default transfer limits (30 s
    // stall time-out, 1 KiB/s over 60 s, 4 GiB a year file).
    explicit RecordDataLoader(std::shared_ptr<RecordFileCache> cache);
    // `limits`: what every download must keep (TransferLimits).
    RecordDataLoader(std::shared_ptr<RecordFileCache> cache, std::unique_ptr<HttpClient> client,
                     std::shared_ptr<const Clock> clock, QString baseUrl,
                     int firstYear = defaultFirstYear, TransferLimits limits = {});
    ~RecordDataLoader();
    RecordDataLoader(const RecordDataLoader&) = delete;
    RecordDataLoader& operator=(const RecordDataLoader&) = delete;

    // The records of every year from firstYear to the current local year, each year served
    // from a fresh cached copy when there is one. `onProgress` may be empty.
    QCoro::Task<RecordList> loadAllYears(ProgressCallback onProgress) const;
    // The same, with the years and which of them came from an older copy.
    QCoro::Task<ReloadDataResult> loadAllYearsNotingStale(ProgressCallback onProgress) const;

    // The years from firstYear to last year of which `records` hold none, and those of
    // `staleYears` (years served from an older copy before), ascending, then the current year;
    // the stale years and the current year are always downloaded again (the cache still falls
    // back to its copy). No progress is reported. `records` is read before this returns.
    QCoro::Task<ReloadDataResult> reloadMissingAndCurrent(const RecordList& records,
                                                          const QSet<int>& staleYears = {}) const;

    // The same loader for another records URL (or folder), with a client of its own.
    std::unique_ptr<RecordDataLoader> withBaseUrl(QString baseUrl) const;

    int firstYear() const;
    const std::shared_ptr<const Clock>& clock() const;
    // The base URL without trailing "/", as given (also when it is refused); the folder's path
    // when the year files are read from one.
    QString baseUrl() const;
    // The folder the year files are read from, when the base URL names one (a "file:" URL or
    // an absolute path): every operation then reads every year's file there, past the cache;
    // a year without a file has no records, and a missing folder or one without any year
    // file fails the operation with FileAccessException.
    std::optional<QString> folder() const;
    const TransferLimits& limits() const;

private:
    struct Settings;
    using SharedSettings = std::shared_ptr<const Settings>;

    static QCoro::Task<ReloadDataResult> _loadYears(SharedSettings settings,
                                                    ProgressCallback onProgress, QList<int> years,
                                                    QSet<int> forceYears, int currentYear);
    static QCoro::Task<ReloadDataResult> _loadAllYears(SharedSettings settings,
                                                       ProgressCallback onProgress);
    static QCoro::Task<RecordList> _recordsOf(QCoro::Task<ReloadDataResult> loading);
    static QCoro::Task<> _download(SharedSettings settings, QString fileName, int year,
                                   int currentYear, ProgressCallback onProgress,
                                   DownloadWriter& writer,
                                   std::shared_ptr<const YearTextSink> parsed);
    static QCoro::Task<bool> _readFromFolder(SharedSettings settings, QString fileName, int year,
                                             ProgressCallback onProgress,
                                             std::shared_ptr<YearTextSink> parsed);

    // Not among the settings, so that it goes with the loader.
    std::shared_ptr<HttpClient> m_client;
    SharedSettings m_settings;
};

} // namespace tallyscope
