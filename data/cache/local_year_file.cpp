#include "data/cache/local_year_file.h"

#include "data/cache/file_access_exception.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallyscope {

namespace {

QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why the file of this status is not read, or nothing when it is.
QString refusalOf(const struct stat& status) {
    if (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode))
        return {};
    if (S_ISDIR(status.st_mode))
        return reasonOf(EISDIR);
    return QStringLiteral("Not a regular file or named pipe");
}

} // namespace

LocalYearFile::LocalYearFile(QString path)
    : m_path(std::move(path)) {
    const QByteArray name = QFile::encodeName(m_path);
    // The type is checked before opening, as opening a device may already have effects.
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        throw FileAccessException(m_path, reasonOf(errno));
    if (QString refusal = refusalOf(status); !refusal.isEmpty())
        throw FileAccessException(m_path, refusal);
    do {
        m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        throw FileAccessException(m_path, reasonOf(errno));
    // The path may have been replaced in between.
    const QString refusal = ::fstat(m_fd, &status) != 0 ? reasonOf(errno) : refusalOf(status);
    if (!refusal.isEmpty()) {
        ::close(m_fd);
        throw FileAccessException(m_path, refusal);
    }
    if (S_ISREG(status.st_mode))
        m_size = qint64(status.st_size);
}

LocalYearFile::~LocalYearFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LocalYearFile::readPiece(YearFileStream& stream) {
    while (true) {
        const std::span<char> space = stream.freeSpace();
        const ssize_t count = ::read(m_fd, space.data(), std::size_t(stream.pieceBytes()));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw FileAccessException(m_path, reasonOf(errno));
        }
        if (count > 0) {
            m_read += count;
            stream.commit(count);
            return true;
        }
        break;
    }
    stream.finish();
    // Counts over part of a file, or over parts of two, would pass for the file's own.
    struct stat status {};
    if (m_size >= 0 &&
        (::fstat(m_fd, &status) != 0 || qint64(status.st_size) != m_size || m_read != m_size)) {
        throw FileAccessException(
            m_path, QStringLiteral("The file changed size while it was read (%1 bytes at the "
                                   "start, %2 read)")
                        .arg(m_size)
                        .arg(m_read));
    }
    return false;
}

} // namespace tallyscope
