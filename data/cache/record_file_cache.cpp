#include "data/cache/record_file_cache.h"

#include "data/cache/file_access_exception.h"
#include "data/cache/system_clock.h"
#include "data/records/utf8_text.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tallyscope {

// Every awaited task or future is made in a statement of its own: GCC 12 destroys temporaries
// of a co_await expression twice (closures, argument copies).

namespace {

const QString cacheDirectoryName = QStringLiteral("records_cache");
// Bytes read from a copy at a time.
constexpr qsizetype readPieceBytes = qsizetype(1) << 20;

using WriteOutcome = std::optional<FileAccessException>;

// The file's last modification in microseconds since the epoch, from the full nanosecond
// time stamp; nothing when the file does not exist.
std::optional<std::int64_t> modificationMicros(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::int64_t(info.st_mtim.tv_sec) * 1'000'000 + info.st_mtim.tv_nsec / 1000;
}

// Hands the copy at `path` to `sink` a piece at a time, each checked to be valid UTF-8; a file
// that changes meanwhile is read to its end all the same. The sink may have taken part of the
// file when this fails.
WriteOutcome streamFile(const QString& path, TextSink& sink) {
    sink.restart();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return FileAccessException(path, file.errorString());
    sink.expect(file.size());
    // Room for a piece behind the start of a sequence that the piece before did not finish.
    QByteArray buffer(readPieceBytes + 4, Qt::Uninitialized);
    qsizetype carried = 0;
    while (true) {
        const qint64 count = file.read(buffer.data() + carried, readPieceBytes);
        if (count < 0)
            return FileAccessException(path, file.errorString());
        const QByteArrayView bytes(buffer.constData(), carried + qsizetype(count));
        const qsizetype end = count == 0 ? bytes.size() : utf8PieceEnd(bytes);
        if (!bytes.first(end).isValidUtf8())
            return FileAccessException(path, QStringLiteral("The file is not valid UTF-8 text"));
        if (end > 0)
            sink.take(bytes.first(end));
        if (count == 0)
            break;
        carried = bytes.size() - end;
        std::memmove(buffer.data(), bytes.data() + end, std::size_t(carried));
    }
    sink.finish();
    return std::nullopt;
}

QCoro::Task<WriteOutcome> streamInBackground(QString path, std::shared_ptr<TextSink> sink) {
    QFuture<WriteOutcome> reading =
        QtConcurrent::run([path, sink] { return streamFile(path, *sink); });
    co_return co_await reading;
}

WriteOutcome removeDirectory(const QString& directory) {
    QDir dir(directory);
    if (!dir.exists())
        return std::nullopt;
    if (!dir.removeRecursively())
        return FileAccessException(directory, QStringLiteral("Cannot remove the directory"));
    return std::nullopt;
}

// Gathers a whole text, for the operations that yield it.
class CollectingSink final : public TextSink {
public:
    void restart() override { text.clear(); }
    void expect(qint64 bytes) override {
        // Only so much, as a length may be a lie; the rest grows as it comes.
        text.reserve(qsizetype(std::clamp<qint64>(bytes, 0, qint64(256) << 20)));
    }
    void take(QByteArrayView piece) override { text.append(piece); }
    void finish() override {}

    QByteArray text;
};

QCoro::Task<> writeDownloaded(RecordFileCache::Download download, DownloadWriter& writer) {
    QCoro::Task<Utf8Text> downloading = download();
    const Utf8Text text = co_await downloading;
    writer.write(text.bytes());
}

} // namespace

RecordFileCache::RecordFileCache()
    : RecordFileCache(&RecordFileCache::applicationSupportDirectory,
                      std::make_shared<SystemClock>()) {}

RecordFileCache::RecordFileCache(BaseDirectory baseDirectory, std::shared_ptr<const Clock> clock,
                                 std::chrono::microseconds maxAge)
    : m_settings(std::make_shared<const Settings>(
          Settings{std::move(baseDirectory), std::move(clock), maxAge})) {}

QCoro::Task<Utf8Text> RecordFileCache::getOrDownload(QString fileName, Download download,
                                                     bool force) const {
    return _textOf(_getOrDownload(m_settings, std::move(fileName), std::move(download), force));
}

QCoro::Task<RecordFileCache::Read> RecordFileCache::read(QString fileName, Download download,
                                                         bool force) const {
    return _getOrDownload(m_settings, std::move(fileName), std::move(download), force);
}

QCoro::Task<Utf8Text> RecordFileCache::_textOf(QCoro::Task<Read> reading) {
    Read read = co_await reading;
    co_return std::move(read.text);
}

QCoro::Task<> RecordFileCache::clearAll() const {
    return _clearAll(m_settings);
}

QCoro::Task<QString> RecordFileCache::applicationSupportDirectory() {
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (directory.isEmpty())
        throw FileAccessException(
            QString(), QStringLiteral("The application-support directory cannot be determined"));
    co_return directory;
}

QCoro::Task<RecordFileCache::Streamed> RecordFileCache::stream(QString fileName,
                                                               StreamedDownload download,
                                                               std::shared_ptr<TextSink> sink,
                                                               bool force) const {
    return _stream(m_settings, std::move(fileName), std::move(download), std::move(sink), force);
}

QCoro::Task<RecordFileCache::Read> RecordFileCache::_getOrDownload(SharedSettings settings,
                                                                   QString fileName,
                                                                   Download download, bool force) {
    auto sink = std::make_shared<CollectingSink>();
    QCoro::Task<Streamed> streaming = _stream(
        settings, std::move(fileName),
        [download](DownloadWriter& writer) { return writeDownloaded(download, writer); }, sink,
        force);
    const Streamed streamed = co_await streaming;
    co_return Read{Utf8Text::lenient(std::move(sink->text)), streamed.staleCopyMicros};
}

QCoro::Task<RecordFileCache::Streamed>
RecordFileCache::_stream(SharedSettings settings, QString fileName, StreamedDownload download,
                         std::shared_ptr<TextSink> sink, bool force) {
    QCoro::Task<QString> locating = _getCacheFile(settings, fileName);
    const QString file = co_await locating;

    bool copyUnreadable = false;
    if (!force && _isFresh(*settings, file)) {
        QCoro::Task<WriteOutcome> reading = streamInBackground(file, sink);
        const WriteOutcome failed = co_await reading;
        if (!failed)
            co_return Streamed{};
        // A fresh copy that cannot be read is no copy at all: fetch a sound one.
        copyUnreadable = true;
    }

    // No co_return inside the try block: GCC 12 then destroys the block's locals twice.
    const QString directory = file.left(file.size() - fileName.size() - 1);
    auto writer = std::make_unique<DownloadWriter>(directory, file, sink);
    bool downloaded = false;
    std::exception_ptr failure;
    try {
        QCoro::Task<> downloading = download(*writer);
        co_await downloading;
        QCoro::Task<> committing = writer->commit();
        co_await committing;
        downloaded = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (downloaded)
        co_return Streamed{};
    // Nothing more reaches the sink from the download once the other text starts.
    QCoro::Task<> cancelling = writer->cancel();
    co_await cancelling;
    writer.reset();

    // A copy already found unreadable does not hide what went wrong with the download.
    const std::optional<std::int64_t> copied =
        copyUnreadable ? std::nullopt : modificationMicros(file);
    if (!copied)
        std::rethrow_exception(failure);
    // The copy stays untouched, so its age still asks for a download next time.
    QCoro::Task<WriteOutcome> reading = streamInBackground(file, sink);
    const WriteOutcome fallback = co_await reading;
    if (fallback)
        throw *fallback;
    co_return Streamed{copied};
}

QCoro::Task<> RecordFileCache::_clearAll(SharedSettings settings) {
    QCoro::Task<QString> locating = _cacheDirectory(settings);
    const QString directory = co_await locating;
    QFuture<WriteOutcome> removing =
        QtConcurrent::run([directory] { return removeDirectory(directory); });
    WriteOutcome removed = co_await removing;
    if (removed)
        throw *std::move(removed);
}

QCoro::Task<QString> RecordFileCache::_cacheDirectory(SharedSettings settings) {
    QCoro::Task<QString> locating = settings->baseDirectory();
    const QString base = co_await locating;
    co_return base + QLatin1Char('/') + cacheDirectoryName;
}

QCoro::Task<QString> RecordFileCache::_getCacheFile(SharedSettings settings, QString fileName) {
    QCoro::Task<QString> locating = _cacheDirectory(settings);
    const QString directory = co_await locating;
    co_return directory + QLatin1Char('/') + fileName;
}

bool RecordFileCache::_isFresh(const Settings& settings, const QString& file) {
    const std::optional<std::int64_t> modified = modificationMicros(file);
    if (!modified)
        return false;
    // A modification time in the future gives a negative age, which counts as fresh.
    const std::int64_t age = settings.clock->nowUtcMicros() - *modified;
    return age <= settings.maxAge.count();
}

} // namespace tallyscope
