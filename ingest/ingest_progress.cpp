/*
 * Writes a one-line progress report for the file being ingested to a terminal stream, rewriting
 * that line in place with a carriage return and an erase-line escape. startFile resets the
 * per-file state. update redraws at once on its first call for a file, then at most once every 250
 * ms. endFile erases the line only if something was drawn.
 */
#include "ingest_progress.h"

#include <unistd.h>

namespace tallyscope {

namespace {

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / 1e6, 'f', 1);
}

} // namespace

IngestProgress::IngestProgress(std::FILE* terminal)
    : m_terminal(terminal && ::isatty(::fileno(terminal)) ? terminal : nullptr) {}

void IngestProgress::startFile(const QString& path, qint64 size) {
    m_path = path;
    m_size = size;
    m_shown = false;
    m_sinceShown.start();
}

void IngestProgress::update(qint64 bytesRead, qint64 runs) {
    if (!m_terminal || (m_shown && m_sinceShown.elapsed() < 250))
        return;
    // Whole percent by integer division: 5 000 000 of 20 000 000 bytes gives 25. The part is left
    // out when the size is zero or unknown, which avoids dividing by zero.
    const QString of =
        m_size > 0 ? QStringLiteral(" (%1 %)").arg(bytesRead * 100 / m_size) : QString();
    std::fprintf(m_terminal, "\r\033[K%s: %s MB%s, %lld runs", qPrintable(m_path),
                 qPrintable(megabytes(bytesRead)), qPrintable(of), static_cast<long long>(runs));
    std::fflush(m_terminal);
    m_shown = true;
    m_sinceShown.restart();
}

void IngestProgress::endFile() {
    if (m_terminal && m_shown) {
        std::fputs("\r\033[K", m_terminal);
        std::fflush(m_terminal);
    }
    m_shown = false;
}

} // namespace tallyscope
