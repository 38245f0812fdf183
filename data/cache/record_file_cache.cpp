#include "data/cache/record_file_cache.h"

#include "data/cache/file_access_exception.h"
#include "data/cache/system_clock.h"
#include "data/records/huge_page_allocator.h"
#include "data/records/utf8_text.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QSaveFile>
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
#include <variant>

namespace tallyscope {

// Every awaited task or future is made in a statement of its own: GCC 12 destroys temporaries
// of a co_await expression twice (closures, argument copies).

namespace {

const QString cacheDirectoryName = QStringLiteral("records_cache");

using ReadOutcome = std::variant<Utf8Text, FileAccessException>;
using WriteOutcome = std::optional<FileAccessException>;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file's last modification in microseconds since the epoch, from the full nanosecond
// time stamp; nothing when the file does not exist.
std::optional<std::int64_t> modificationMicros(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::int64_t(info.st_mtim.tv_sec) * 1'000'000 + info.st_mtim.tv_nsec / 1000;
}

// The whole file, read into a buffer of its size in huge pages: on the virtual machine the
// first touch of a 4 KiB page costs more than reading and checking the bytes on it, which made
// reading and checking a cached year file of 200 MB several times slower (about 1 s against
// 0.1 to 0.4 s). A file that changes meanwhile is read to its end all the same.
std::optional<QByteArray> readWholeFile(QFile& file) {
    QByteArray bytes(qsizetype(std::max<qint64>(file.size(), 0)), Qt::Uninitialized);
    adviseHugePages(bytes.data(), std::size_t(bytes.size()));
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const qint64 count = file.read(bytes.data() + filled, bytes.size() - filled);
        if (count < 0)
            return std::nullopt;
        if (count == 0) {
            bytes.truncate(filled);
            return bytes;
        }
        filled += qsizetype(count);
    }
    const QByteArray grown = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    bytes.append(grown);
    return bytes;
}

ReadOutcome readUtf8File(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileAccessException(path, file.errorString());
    std::optional<QByteArray> read = readWholeFile(file);
    if (!read || file.error() != QFileDevice::NoError)
        return FileAccessException(path, file.errorString());
    const QByteArray bytes = *std::move(read);
    std::optional<Utf8Text> text = Utf8Text::strict(bytes);
    if (!text)
        return FileAccessException(path, QStringLiteral("The file is not valid UTF-8 text"));
    return *std::move(text);
}

// Writes until everything is written or a write fails. A write cut short by a full disk
// reports no error of its own; only the next one tells why.
bool writeAll(QFileDevice& file, const QByteArray& bytes) {
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            return false;
        written += qsizetype(count);
    }
    return true;
}

// Writes through a temporary file that replaces the old one only once it is complete and on
// the storage device, so a crash or a full disk never leaves a truncated copy behind.
WriteOutcome writeUtf8File(const QString& directory, const QString& path, const Utf8Text& text) {
    if (!QDir().mkpath(directory))
        return FileAccessException(directory, QStringLiteral("Cannot create the directory"));
    QSaveFile file(path);
    // Unbuffered: a buffered flush cut short by a full disk loses the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FileAccessException(path, file.errorString());
    if (!writeAll(file, text.bytes()) || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return FileAccessException(path, reason);
    }
    if (::fsync(file.handle()) != 0) {
        const QString reason = systemError(errno);
        file.cancelWriting();
        return FileAccessException(path, reason);
    }
    if (!file.commit())
        return FileAccessException(path, file.errorString());
    // Makes the rename itself durable; the data is already safe, so a failure here is moot.
    const int directoryHandle = ::open(QFile::encodeName(directory).constData(), O_RDONLY);
    if (directoryHandle >= 0) {
        ::fsync(directoryHandle);
        ::close(directoryHandle);
    }
    return std::nullopt;
}

WriteOutcome removeDirectory(const QString& directory) {
    QDir dir(directory);
    if (!dir.exists())
        return std::nullopt;
    if (!dir.removeRecursively())
        return FileAccessException(directory, QStringLiteral("Cannot remove the directory"));
    return std::nullopt;
}

QCoro::Task<ReadOutcome> readInBackground(QString path) {
    QFuture<ReadOutcome> reading = QtConcurrent::run([path] { return readUtf8File(path); });
    co_return co_await reading;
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

QCoro::Task<RecordFileCache::Read> RecordFileCache::_getOrDownload(SharedSettings settings,
                                                                   QString fileName,
                                                                   Download download, bool force) {
    QCoro::Task<QString> locating = _getCacheFile(settings, fileName);
    const QString file = co_await locating;

    bool copyUnreadable = false;
    if (!force && _isFresh(*settings, file)) {
        QCoro::Task<ReadOutcome> reading = readInBackground(file);
        ReadOutcome cached = co_await reading;
        if (auto* text = std::get_if<Utf8Text>(&cached))
            co_return Read{std::move(*text), std::nullopt};
        // A fresh copy that cannot be read is no copy at all: fetch a sound one.
        copyUnreadable = true;
    }

    // No co_return inside the try block: GCC 12 then destroys the block's locals twice.
    std::optional<Utf8Text> downloaded;
    std::exception_ptr failure;
    try {
        QCoro::Task<Utf8Text> downloading = download();
        Utf8Text text = co_await downloading;
        const QString directory = file.left(file.size() - fileName.size() - 1);
        QFuture<WriteOutcome> writing = QtConcurrent::run(
            [directory, file, text] { return writeUtf8File(directory, file, text); });
        WriteOutcome written = co_await writing;
        if (written)
            throw *std::move(written);
        downloaded = std::move(text);
    } catch (...) {
        failure = std::current_exception();
    }
    if (downloaded)
        co_return Read{*std::move(downloaded), std::nullopt};

    // A copy already found unreadable does not hide what went wrong with the download.
    const std::optional<std::int64_t> copied =
        copyUnreadable ? std::nullopt : modificationMicros(file);
    if (!copied)
        std::rethrow_exception(failure);
    // The copy stays untouched, so its age still asks for a download next time.
    QCoro::Task<ReadOutcome> reading = readInBackground(file);
    ReadOutcome fallback = co_await reading;
    if (auto* failed = std::get_if<FileAccessException>(&fallback))
        throw *failed;
    co_return Read{std::get<Utf8Text>(std::move(fallback)), copied};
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
