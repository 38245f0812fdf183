#include "data/loader/year_text_sink.h"

#include <algorithm>
#include <stdexcept>

namespace tallyscope {

namespace {

// The shortest line that makes a record: an eight-digit date, five tabs and a line feed.
constexpr qint64 shortestRecordLine = 14;

} // namespace

YearTextSink::YearTextSink(std::shared_ptr<RecordList> records)
    : m_records(std::move(records))
    , m_start(m_records->size()) {}

void YearTextSink::restart() {
    m_stream.reset();
    m_records->erase(m_records->begin() + std::ptrdiff_t(m_start), m_records->end());
    // Parsed on every core, in batches that join the list in the text's order.
    m_stream.emplace(*m_records, YearFileStream::defaultPieceBytes, RecordTexts::instance(), 0);
    m_bytes = 0;
    m_endsWithLineFeed = true;
}

void YearTextSink::expect(qint64 bytes) {
    // Address space only: pages become resident as records fill them. A size too large to
    // reserve, a lying length perhaps, leaves the list to grow as it fills. The years of a load
    // share the list: it at least doubles, so that the years after it need not move it again.
    try {
        const std::size_t needed = m_records->size() + std::size_t(bytes / shortestRecordLine) + 1;
        if (needed > m_records->capacity()) {
            m_records->reserve(std::max(needed, 2 * m_records->capacity()));
        }
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
}

void YearTextSink::take(QByteArrayView text) {
    if (text.isEmpty())
        return;
    if (!m_stream)
        restart();
    m_stream->append(text);
    m_bytes += text.size();
    m_endsWithLineFeed = text.endsWith('\n');
}

void YearTextSink::finish() {
    if (m_stream)
        m_stream->finish();
}

} // namespace tallyscope
