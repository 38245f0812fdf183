#include "record_file_reader.h"

#include "data/cache/file_access_exception.h"
#include "data/records/year_file_stream.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallyscope {

namespace {

// The shortest line that makes a record: an eight-digit date, five tabs and a line feed.
constexpr std::size_t shortestRecordLine = 14;

QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why the file of this status is not read, or nothing when it is.
QString refusalOf(const struct stat& status) {
    if (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode)) {
        return {};
    }
    if (S_ISDIR(status.st_mode)) {
        return reasonOf(EISDIR);
    }
    return QStringLiteral("Not a regular file or named pipe");
}

class Descriptor {
public:
    explicit Descriptor(int fd) noexcept
        : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const noexcept { return m_fd; }

private:
    int m_fd;
};

qint64 readInto(const QString& path, RecordList& records, int threads) {
    const QByteArray name = QFile::encodeName(path);
    // The type is checked before opening, as opening a device may already have effects.
    struct stat status {};
    if (::stat(name.constData(), &status) != 0) {
        throw FileAccessException(path, reasonOf(errno));
    }
    if (QString refusal = refusalOf(status); !refusal.isEmpty()) {
        throw FileAccessException(path, refusal);
    }
    int fd = -1;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw FileAccessException(path, reasonOf(errno));
    }
    const Descriptor file(fd);
    // The path may have been replaced in between.
    if (::fstat(file.get(), &status) != 0) {
        throw FileAccessException(path, reasonOf(errno));
    }
    if (QString refusal = refusalOf(status); !refusal.isEmpty()) {
        throw FileAccessException(path, refusal);
    }

    const bool regular = S_ISREG(status.st_mode);
    const qint64 size = qint64(status.st_size);
    qint64 read = 0;
    YearFileStream stream(records, YearFileStream::defaultPieceBytes, RecordTexts::instance(),
                          threads);
    while (true) {
        const std::span<char> space = stream.freeSpace();
        const ssize_t count = ::read(file.get(), space.data(), std::size_t(stream.pieceBytes()));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileAccessException(path, reasonOf(errno));
        }
        if (count == 0) {
            break;
        }
        read += count;
        stream.commit(count);
    }
    stream.finish();
    // Counts over part of a file, or over parts of two, would pass for the file's own.
    if (regular &&
        (::fstat(file.get(), &status) != 0 || qint64(status.st_size) != size || read != size)) {
        throw FileAccessException(
            path, QStringLiteral("The file changed size while it was read (%1 bytes at the "
                                 "start, %2 read)")
                      .arg(size)
                      .arg(read));
    }
    return read;
}

} // namespace

RecordFileReader::RecordFileReader(RecordList& records, int threads)
    : m_records(records)
    , m_threads(threads) {}

void RecordFileReader::reserveFor(const QStringList& paths) {
    std::size_t bound = m_records.size();
    for (const QString& path : paths) {
        struct stat status {};
        if (::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode)) {
            bound += std::size_t(status.st_size) / shortestRecordLine + 1;
        }
    }
    try {
        m_records.reserve(bound);
    } catch (const std::exception&) {
        // Too much address space for this process: the list then grows as it fills.
    }
}

RecordFileReader::FileRead RecordFileReader::read(const QString& path) {
    const std::size_t before = m_records.size();
    try {
        const qint64 bytes = readInto(path, m_records, m_threads);
        return {bytes, m_records.size() - before};
    } catch (const std::bad_alloc&) {
        throw FileAccessException(path, reasonOf(ENOMEM));
    } catch (const std::length_error& error) {
        // A list or the string pool at its largest size.
        throw FileAccessException(path, QString::fromUtf8(error.what()));
    }
}

} // namespace tallyscope
