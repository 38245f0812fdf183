#include "data/records/year_file_stream.h"

#include <algorithm>
#include <cstring>

namespace tallyscope {

namespace {

// Whether a byte can stand in a first field that still becomes a time after trimAll: the
// characters of the time grammar and white space, which outside ASCII is multi-byte.
bool mayBeInTimeField(char byte) noexcept {
    const auto c = static_cast<unsigned char>(byte);
    if (c >= 0x80 || (c >= '0' && c <= '9') || (c >= '\v' && c <= '\r')) {
        return true;
    }
    switch (c) {
    case ' ':
    case '+':
    case '-':
    case ':':
    case '.':
    case ',':
    case 'T':
    case 'z':
    case 'Z':
        return true;
    default:
        return false;
    }
}

// More ASCII characters than any time has outside white space before its fraction: sign,
// six-digit year, month, day, hour, minutes, seconds, their separators and a zone.
constexpr int maxTimeCharacters = 32;

} // namespace

YearFileStream::YearFileStream(RecordList& records, qsizetype pieceBytes, RecordTexts& texts)
    : m_records(records)
    , m_parser(texts)
    , m_pieceBytes(std::max<qsizetype>(pieceBytes, 1))
    , m_buffer(std::make_unique_for_overwrite<char[]>(std::size_t(2 * m_pieceBytes)))
    , m_capacity(2 * m_pieceBytes) {}

std::span<char> YearFileStream::freeSpace() {
    if (m_capacity - m_size < m_pieceBytes) {
        const qsizetype capacity = std::max(2 * m_capacity, m_size + m_pieceBytes);
        auto buffer = std::make_unique_for_overwrite<char[]>(std::size_t(capacity));
        std::memcpy(buffer.get(), m_buffer.get(), std::size_t(m_size));
        m_buffer = std::move(buffer);
        m_capacity = capacity;
    }
    return {m_buffer.get() + m_size, std::size_t(m_capacity - m_size)};
}

void YearFileStream::commit(qsizetype count) {
    char* const buffer = m_buffer.get();
    const char* begin = buffer + m_size;
    const char* const end = begin + count;
    // Only the new bytes are searched: the line held so far has no line feed, so looking at it
    // again for every piece would make a long line cost its length squared.
    if (m_skipping || m_size > 0) {
        const void* feed = std::memchr(begin, '\n', std::size_t(count));
        if (feed == nullptr) {
            if (!m_skipping) {
                m_size += count;
                holdUnfinishedLine();
            }
            return;
        }
        if (!m_skipping) {
            m_parser.parseLine(buffer, static_cast<const char*>(feed), m_records);
        }
        begin = static_cast<const char*>(feed) + 1;
        m_skipping = false;
    }
    forgetLine();
    const char* const rest = m_parser.parseLines(begin, end, m_records);
    m_size = end - rest;
    std::memmove(buffer, rest, std::size_t(m_size));
    holdUnfinishedLine();
}

void YearFileStream::append(QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const qsizetype count = std::min(m_pieceBytes, bytes.size());
        std::memcpy(freeSpace().data(), bytes.data(), std::size_t(count));
        commit(count);
        bytes = bytes.sliced(count);
    }
}

void YearFileStream::finish() {
    if (!m_skipping && m_size > 0) {
        m_parser.parseLine(m_buffer.get(), m_buffer.get() + m_size, m_records);
    }
    m_size = 0;
    m_skipping = false;
    forgetLine();
}

void YearFileStream::holdUnfinishedLine() {
    if (m_size > m_pieceBytes) {
        examineLongLine();
    }
    // Beyond the bound the line can make no record, so none of it needs to be kept.
    if (!m_skipping && m_size > YearFileParser::maxRecordBytes) {
        skipRestOfLine();
    }
}

void YearFileStream::examineLongLine() {
    const char* const line = m_buffer.get();
    for (qsizetype i = m_examined; i < m_size; ++i) {
        const char c = line[i];
        if (c == '\t') {
            // A complete first field that is no time decides the line; the sixth tab
            // completes the fields that count.
            if (m_tabs == 0 && !m_parser.parseTime(line, line + i)) {
                skipRestOfLine();
                return;
            }
            if (++m_tabs == 6) {
                m_parser.parseLine(line, line + i + 1, m_records);
                skipRestOfLine();
                return;
            }
        } else if (m_tabs == 0 && !isFirstFieldStillTime(c)) {
            skipRestOfLine();
            return;
        }
    }
    m_examined = m_size;
}

bool YearFileStream::isFirstFieldStillTime(char byte) noexcept {
    if (!mayBeInTimeField(byte)) {
        return false;
    }
    const auto c = static_cast<unsigned char>(byte);
    if (m_inFraction || c >= 0x80 || c == ' ' || (c >= '\v' && c <= '\r')) {
        return true;
    }
    // Only a fraction's digits make a time long.
    m_inFraction = c == '.' || c == ',';
    return ++m_timeCharacters <= maxTimeCharacters;
}

void YearFileStream::skipRestOfLine() noexcept {
    m_size = 0;
    m_skipping = true;
    forgetLine();
}

void YearFileStream::forgetLine() noexcept {
    m_examined = 0;
    m_tabs = 0;
    m_timeCharacters = 0;
    m_inFraction = false;
}

} // namespace tallyscope
