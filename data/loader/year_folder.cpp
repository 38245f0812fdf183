#include "data/loader/year_folder.h"

#include "data/cache/file_access_exception.h"
#include "data/records/utf8_text.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tallyscope {

// Every awaited future is made in a statement of its own: GCC 12 destroys temporaries of a
// co_await expression twice.

namespace {

constexpr qsizetype readPieceBytes = qsizetype(1) << 20;

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// One open year file, read a piece at a time by one pool task after another.
class YearFileReader {
public:
    explicit YearFileReader(QString path)
        : m_path(std::move(path)) {}
    ~YearFileReader() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    YearFileReader(const YearFileReader&) = delete;
    YearFileReader& operator=(const YearFileReader&) = delete;

    // False when there is no such file.
    bool open() {
        // Without O_NONBLOCK a named pipe would hold the open until something writes to it.
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0) {
            if (errno == ENOENT)
                return false;
            throw FileAccessException(m_path, systemReason(errno));
        }
        struct stat info {};
        if (::fstat(m_fd, &info) != 0)
            throw FileAccessException(m_path, systemReason(errno));
        if (!S_ISREG(info.st_mode))
            throw FileAccessException(m_path, QStringLiteral("Not a regular file"));
        m_size = info.st_size;
        return true;
    }

    // Hands the next piece to sink; true at the end of the file.
    bool readPiece(TextSink& sink, qint64 maxBytes) {
        if (m_buffer.isEmpty())
            m_buffer.resize(readPieceBytes + 4);
        ssize_t count = 0;
        do {
            count = ::read(m_fd, m_buffer.data() + m_carried, std::size_t(readPieceBytes));
        } while (count < 0 && errno == EINTR);
        if (count < 0)
            throw FileAccessException(m_path, systemReason(errno));
        m_read += count;
        if (m_read > maxBytes)
            throw FileAccessException(
                m_path, QStringLiteral("The file is larger than %1 bytes").arg(maxBytes));
        const QByteArrayView bytes(m_buffer.constData(), m_carried + qsizetype(count));
        // At the end an unfinished sequence is repaired like any other.
        const qsizetype end = count == 0 ? bytes.size() : utf8PieceEnd(bytes);
        if (end > 0) {
            const QByteArray piece = bytes.first(end).toByteArray();
            sink.take(Utf8Text::lenient(piece).bytes());
        }
        m_carried = bytes.size() - end;
        std::memmove(m_buffer.data(), bytes.data() + end, std::size_t(m_carried));
        return count == 0;
    }

    qint64 size() const { return m_size; }
    qint64 bytesRead() const { return m_read; }

private:
    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_read = 0;
    QByteArray m_buffer;
    qsizetype m_carried = 0;
};

// What a step on the pool gave: QtConcurrent would hand an exception of ours over as
// QUnhandledException, so the failure travels as a value and is thrown on the calling thread.
struct Step {
    bool result = false;
    std::optional<FileAccessException> failure;

    bool value() const {
        if (failure)
            throw *failure;
        return result;
    }
};

template <typename Function>
Step onPool(Function&& step) {
    try {
        return {step(), std::nullopt};
    } catch (const FileAccessException& e) {
        return {false, e};
    }
}

} // namespace

std::optional<QString> recordsFolderOf(const QString& recordsUrl) {
    const QString text = recordsUrl.trimmed();
    if (text.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(text);
    if (!text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return std::nullopt;
    const QUrl url(text);
    // A file URL that names no local path ("file://host/…") is refused like any other URL.
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
        return std::nullopt;
    // "file:records" names no folder one could find again from another working directory.
    const QString path = url.toLocalFile();
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    return QDir::cleanPath(path);
}

QCoro::Task<> checkRecordsFolder(QString folder) {
    QFuture<QString> checking = QtConcurrent::run([folder] {
        const QFileInfo info(folder);
        if (!info.exists())
            return QStringLiteral("No such folder");
        if (!info.isDir())
            return QStringLiteral("Not a folder");
        if (!info.isReadable() || !info.isExecutable())
            return QStringLiteral("The folder cannot be read");
        return QString();
    });
    const QString problem = co_await checking;
    if (!problem.isEmpty())
        throw FileAccessException(folder, problem);
}

QCoro::Task<bool> readYearFile(QString path, std::shared_ptr<TextSink> sink, qint64 maxBytes,
                               std::function<void(qint64 read, qint64 size)> onProgress) {
    auto reader = std::make_shared<YearFileReader>(path);
    QFuture<Step> opening = QtConcurrent::run([reader, sink] {
        return onPool([&] {
            if (!reader->open())
                return false;
            sink->restart();
            sink->expect(reader->size());
            return true;
        });
    });
    const Step opened = co_await opening;
    if (!opened.value())
        co_return false;
    while (true) {
        QFuture<Step> reading = QtConcurrent::run([reader, sink, maxBytes] {
            return onPool([&] { return reader->readPiece(*sink, maxBytes); });
        });
        const Step read = co_await reading;
        if (read.value())
            break;
        if (onProgress)
            onProgress(reader->bytesRead(), reader->size());
    }
    QFuture<void> finishing = QtConcurrent::run([sink] { sink->finish(); });
    co_await finishing;
    co_return true;
}

} // namespace tallyscope
