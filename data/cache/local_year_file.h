#pragma once

#include "data/records/year_file_stream.h"

#include <QString>

namespace tallyscope {

// A year file on this machine, read piece by piece into a YearFileStream with plain reads:
// never mapped, so a file that shrinks meanwhile cannot raise SIGBUS. Only regular files and
// named pipes are read; a device such as /dev/zero, which never ends, is refused before it is
// even opened. A regular file whose size changes while it is read fails, since its counts
// would cover part of it. Failures are FileAccessExceptions with the path and the reason.
class LocalYearFile {
public:
    // Opens the file.
    explicit LocalYearFile(QString path);
    ~LocalYearFile();
    LocalYearFile(const LocalYearFile&) = delete;
    LocalYearFile& operator=(const LocalYearFile&) = delete;

    // Reads the next piece into `stream` and parses it; at the end, finishes the stream, checks
    // that a regular file kept its size, and returns false.
    bool readPiece(YearFileStream& stream);

    const QString& path() const noexcept { return m_path; }
    // The size of a regular file when it was opened; -1 for a pipe.
    qint64 size() const noexcept { return m_size; }
    qint64 bytesRead() const noexcept { return m_read; }

private:
    QString m_path;
    int m_fd = -1;
    qint64 m_size = -1;
    qint64 m_read = 0;
};

} // namespace tallyscope
