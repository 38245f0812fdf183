#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

namespace tallyscope {

// How far the ingest of a file has come, on one line of a terminal that is rewritten in
// place; nothing when standard error is no terminal.
class IngestProgress {
public:
    explicit IngestProgress(std::FILE* terminal);

    void startFile(const QString& path, qint64 size);
    // At most a few times a second, whatever the number of calls.
    void update(qint64 bytesRead, qint64 runs);
    // Clears the line.
    void endFile();

private:
    std::FILE* m_terminal; // null: not a terminal
    QString m_path;
    qint64 m_size = -1;
    QElapsedTimer m_sinceShown;
    bool m_shown = false;
};

} // namespace tallyscope
