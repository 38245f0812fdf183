#include "record_file_reader.h"

#include "data/cache/file_access_exception.h"
#include "data/cache/local_year_file.h"
#include "data/records/year_file_stream.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include <sys/stat.h>

namespace tallyscope {

namespace {

// The shortest line that makes a record: an eight-digit date, five tabs and a line feed.
constexpr std::size_t shortestRecordLine = 14;

QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

qint64 readInto(const QString& path, RecordList& records, int threads) {
    LocalYearFile file(path);
    YearFileStream stream(records, YearFileStream::defaultPieceBytes, RecordTexts::instance(),
                          threads);
    while (file.readPiece(stream)) {
    }
    return file.bytesRead();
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
