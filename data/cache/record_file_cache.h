#pragma once

#include "data/cache/clock.h"
#include "data/cache/download_writer.h"
#include "data/cache/text_sink.h"
#include "data/records/utf8_text.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tallyscope {

// Keeps the last downloaded copy of every year file in "<baseDirectory>/records_cache/",
// serves a copy again while it is at most `maxAge` old and falls back to an older copy when
// a download fails. Holds nothing but its settings; everything it knows lies on disk.
//
// Every operation keeps its own reference to the settings, so the cache may be destroyed
// while an operation is still running. File contents are read and written off the calling
// thread, a piece at a time, so a file of any size passes through a few MiB of memory;
// failures are thrown on the calling thread as FileAccessException (or the download's or
// baseDirectory's own failure).
class RecordFileCache {
public:
    using BaseDirectory = std::function<QCoro::Task<QString>()>;
    using Download = std::function<QCoro::Task<Utf8Text>()>;
    // A download that hands the body to `writer` as it arrives and completes once the body is
    // complete and fit to be cached; the writer replaces the copy only after that.
    using StreamedDownload = std::function<QCoro::Task<>(DownloadWriter& writer)>;

    static constexpr std::chrono::microseconds defaultMaxAge = std::chrono::seconds(86400);

    // A year file's text, and where it came from when the server could not provide it.
    struct Read {
        Utf8Text text;
        // The modification time (microseconds since the epoch) of the older copy served because
        // the download or its write failed; nothing when the text is fresh or downloaded.
        std::optional<std::int64_t> staleCopyMicros;
    };

    // The application's cache: the application-support directory, the system clock, one day.
    RecordFileCache();
    RecordFileCache(BaseDirectory baseDirectory, std::shared_ptr<const Clock> clock,
                    std::chrono::microseconds maxAge = defaultMaxAge);

    // The text of `fileName`: the cached copy when it is fresh, readable and valid UTF-8
    // (unless `force`), otherwise the result of `download`, whose bytes are then written to
    // the cache as they are, atomically. When the download or the write fails, an existing
    // copy of any age is yielded instead and left untouched; without a readable copy the
    // failure is rethrown unchanged. A copy is checked for valid UTF-8, never decoded.
    QCoro::Task<Utf8Text> getOrDownload(QString fileName, Download download,
                                        bool force = false) const;
    // The same, telling a fallback to an older copy apart, so the caller can say the data is
    // not current.
    QCoro::Task<Read> read(QString fileName, Download download, bool force = false) const;

    // Where a streamed text came from: the modification time (microseconds since the epoch) of
    // the older copy served because the download or its write failed; nothing when the text
    // is fresh or downloaded.
    struct Streamed {
        std::optional<std::int64_t> staleCopyMicros;
    };

    // The same as read(), with the text handed to `sink` piece by piece instead of yielded:
    // the fresh copy's, else the download's as it arrives (written to the cache only once the
    // download completes), else, when the download or its write fails, the older copy's. A
    // copy that turns out unreadable or not valid UTF-8 halfway, or a download that fails
    // halfway, restarts the sink for the next text.
    QCoro::Task<Streamed> stream(QString fileName, StreamedDownload download,
                                 std::shared_ptr<TextSink> sink, bool force = false) const;

    // Removes the cache directory with everything in it; nothing happens when it is absent.
    QCoro::Task<> clearAll() const;

    // QStandardPaths' application data location; fails with FileAccessException when the
    // platform has none.
    static QCoro::Task<QString> applicationSupportDirectory();

private:
    struct Settings {
        BaseDirectory baseDirectory;
        std::shared_ptr<const Clock> clock;
        std::chrono::microseconds maxAge;
    };
    using SharedSettings = std::shared_ptr<const Settings>;

    static QCoro::Task<Read> _getOrDownload(SharedSettings settings, QString fileName,
                                            Download download, bool force);
    static QCoro::Task<Streamed> _stream(SharedSettings settings, QString fileName,
                                         StreamedDownload download, std::shared_ptr<TextSink> sink,
                                         bool force);
    static QCoro::Task<Utf8Text> _textOf(QCoro::Task<Read> reading);
    static QCoro::Task<> _clearAll(SharedSettings settings);
    static QCoro::Task<QString> _cacheDirectory(SharedSettings settings);
    static QCoro::Task<QString> _getCacheFile(SharedSettings settings, QString fileName);
    static bool _isFresh(const Settings& settings, const QString& file);

    SharedSettings m_settings;
};

} // namespace tallyscope
