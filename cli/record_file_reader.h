#pragma once

#include "data/records/usage_record.h"

#include <QString>
#include <QStringList>

#include <cstddef>

namespace tallyscope {

// Reads year files from disk into one record list, parsed as a downloaded year would be:
// UTF-8 with invalid sequences read as U+FFFD.
//
// A file is read in pieces into one reused buffer and parsed as it arrives, so memory
// holds the records and a piece, and a file that shrinks or grows while it is read fails
// instead of a crash or counts of half a file. Only regular files and named pipes are read; a
// device such as /dev/zero, which never ends, is refused.
class RecordFileReader {
public:
    // What one file gave.
    struct FileRead {
        qint64 bytes = 0;
        std::size_t records = 0;
    };

    // Appends to `records`, which must outlive the reader. `threads` parse each file (0: one per
    // core); the records are the same for any number.
    explicit RecordFileReader(RecordList& records, int threads = 0);

    // Room for the records that the regular files among `paths` can hold, taken at once
    // so that the list never moves while it fills. Only address space: the pages become
    // resident as records fill them. Files it cannot look at are left to read().
    void reserveFor(const QStringList& paths);

    // Appends the records of the file at `path`. Throws FileAccessException with the path
    // and the system's reason, also when memory runs out, and when a regular file changed
    // its size while it was read.
    FileRead read(const QString& path);

private:
    RecordList& m_records;
    int m_threads;
};

} // namespace tallyscope
