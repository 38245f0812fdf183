#include "data/records/year_file_stream.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstring>
#include <string.h>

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

YearFileStream::YearFileStream(RecordList& records, qsizetype pieceBytes, RecordTexts& texts,
                               int threads)
    : m_records(records)
    , m_threads(threads > 0 ? threads : std::max(1, QThread::idealThreadCount()))
    , m_pieceBytes(std::max<qsizetype>(pieceBytes, 1))
    // Big enough that a batch costs the pool far more work than handing it over.
    , m_batchBytes(m_threads > 1 ? 4 * m_pieceBytes : 0)
    , m_buffer(
          std::make_unique_for_overwrite<char[]>(std::size_t(2 * m_pieceBytes + m_batchBytes + 1)))
    , m_capacity(2 * m_pieceBytes + m_batchBytes)
    , m_parser(texts) {
    for (int i = 0; m_batchBytes > 0 && i < m_threads; ++i) {
        m_batchParsers.push_back(std::make_unique<YearFileParser>(texts));
    }
}

YearFileStream::~YearFileStream() {
    for (const std::unique_ptr<Batch>& batch : m_batches) {
        batch->parsing.waitForFinished();
    }
}

std::span<char> YearFileStream::freeSpace() {
    if (m_capacity - m_size < m_pieceBytes) {
        const qsizetype capacity = std::max(2 * m_capacity, m_size + m_pieceBytes);
        auto buffer = std::make_unique_for_overwrite<char[]>(std::size_t(capacity + 1));
        std::memcpy(buffer.get(), m_buffer.get(), std::size_t(m_size));
        m_buffer = std::move(buffer);
        m_capacity = capacity;
    }
    return {m_buffer.get() + m_size, std::size_t(m_capacity - m_size)};
}

void YearFileStream::commit(qsizetype count) {
    char* const buffer = m_buffer.get();
    char* begin = buffer + m_size;
    char* end = begin + count;
    // Only the new bytes are searched: the line held so far has no line feed, so looking at it
    // again for every piece would make a long line cost its length squared.
    if (m_skipping || m_size > m_lineStart) {
        char* const feed = static_cast<char*>(std::memchr(begin, '\n', std::size_t(count)));
        if (feed == nullptr) {
            if (!m_skipping) {
                m_size += count;
                holdUnfinishedLine();
            }
            return;
        }
        if (m_skipping) {
            // The skipped line's bytes go; a batch needs its lines side by side.
            if (m_batchBytes > 0) {
                std::memmove(begin, feed + 1, std::size_t(end - (feed + 1)));
                end -= feed + 1 - begin;
            } else {
                begin = feed + 1;
            }
            m_skipping = false;
        } else {
            if (m_batchBytes == 0) {
                m_parser.parseLine(buffer, feed, m_records);
            }
            m_lineStart = feed + 1 - buffer;
            begin = feed + 1;
        }
    }
    forgetLine();
    parseFinishedLines(begin, end);
}

void YearFileStream::parseFinishedLines(char* begin, char* end) {
    char* const buffer = m_buffer.get();
    if (m_batchBytes == 0) {
        const char* const rest = m_parser.parseLines(begin, end, m_records);
        m_size = end - rest;
        std::memmove(buffer, rest, std::size_t(m_size));
        m_lineStart = 0;
    } else {
        const void* const lastFeed = ::memrchr(begin, '\n', std::size_t(end - begin));
        m_lineStart =
            (lastFeed != nullptr ? static_cast<const char*>(lastFeed) + 1 : begin) - buffer;
        m_size = end - buffer;
        if (m_lineStart >= m_batchBytes) {
            startBatch();
        }
    }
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
    if (!m_skipping && m_size > m_lineStart) {
        if (m_batchBytes == 0) {
            m_parser.parseLine(m_buffer.get(), m_buffer.get() + m_size, m_records);
        } else {
            // A line feed of its own makes the last line one of the batch's.
            m_buffer[std::size_t(m_size)] = '\n';
            m_lineStart = ++m_size;
        }
    }
    if (m_lineStart > 0 && m_batchBytes > 0) {
        startBatch();
    }
    m_size = 0;
    m_lineStart = 0;
    m_skipping = false;
    forgetLine();
    collectBatches(true);
}

void YearFileStream::startBatch() {
    // Buffers and lists are reused, so memory holds no more than the batches in flight.
    std::unique_ptr<Batch> batch;
    if (m_spareBatches.empty()) {
        batch = std::make_unique<Batch>();
    } else {
        batch = std::move(m_spareBatches.back());
        m_spareBatches.pop_back();
    }
    std::unique_ptr<char[]> buffer;
    if (!m_spareBuffers.empty() && m_spareBufferBytes == m_capacity) {
        buffer = std::move(m_spareBuffers.back());
        m_spareBuffers.pop_back();
    } else {
        buffer = std::make_unique_for_overwrite<char[]>(std::size_t(m_capacity + 1));
    }
    batch->bufferBytes = m_capacity;
    batch->bytes = std::exchange(m_buffer, std::move(buffer));
    batch->size = m_lineStart;
    std::memcpy(m_buffer.get(), batch->bytes.get() + m_lineStart,
                std::size_t(m_size - m_lineStart));
    m_size -= m_lineStart;
    m_lineStart = 0;

    // One batch per thread at a time, so each has a parser to itself and memory stays bounded.
    if (m_batches.size() >= std::size_t(m_threads)) {
        m_batches.front()->parsing.waitForFinished();
        collectBatches(false);
    }
    YearFileParser* const parser = m_batchParsers[m_batchCount++ % m_batchParsers.size()].get();
    Batch* const parsed = batch.get();
    parsed->parsing = QtConcurrent::run([parsed, parser] {
        try {
            const char* const bytes = parsed->bytes.get();
            parser->parseLines(bytes, bytes + parsed->size, parsed->records);
        } catch (...) {
            parsed->failure = std::current_exception();
        }
    });
    m_batches.push_back(std::move(batch));
    collectBatches(false);
}

void YearFileStream::collectBatches(bool all) {
    while (!m_batches.empty() && (all || m_batches.front()->parsing.isFinished())) {
        // Waiting runs the batch here if the pool has not started it.
        m_batches.front()->parsing.waitForFinished();
        std::unique_ptr<Batch> batch = std::move(m_batches.front());
        m_batches.pop_front();
        if (batch->failure) {
            std::rethrow_exception(batch->failure);
        }
        m_records.insert(m_records.end(), batch->records.begin(), batch->records.end());
        if (batch->bufferBytes != m_spareBufferBytes) {
            m_spareBuffers.clear();
            m_spareBufferBytes = batch->bufferBytes;
        }
        m_spareBuffers.push_back(std::move(batch->bytes));
        batch->records.clear();
        m_spareBatches.push_back(std::move(batch));
    }
}

void YearFileStream::holdUnfinishedLine() {
    if (m_size - m_lineStart > m_pieceBytes) {
        examineLongLine();
    }
    // Beyond the bound the line can make no record, so none of it needs to be kept.
    if (!m_skipping && m_size - m_lineStart > YearFileParser::maxRecordBytes) {
        skipRestOfLine();
    }
}

void YearFileStream::examineLongLine() {
    char* const line = m_buffer.get() + m_lineStart;
    const qsizetype size = m_size - m_lineStart;
    for (qsizetype i = m_examined; i < size; ++i) {
        const char c = line[i];
        if (c == '\t') {
            // A complete first field that is no time decides the line; the sixth tab
            // completes the fields that count.
            if (m_tabs == 0 && !m_parser.parseTime(line, line + i)) {
                skipRestOfLine();
                return;
            }
            if (++m_tabs == 6) {
                addLineUpTo(line, line + i);
                skipRestOfLine();
                return;
            }
        } else if (m_tabs == 0 && !isFirstFieldStillTime(c)) {
            skipRestOfLine();
            return;
        }
    }
    m_examined = size;
}

void YearFileStream::addLineUpTo(char* line, char* sixthTab) {
    if (m_batchBytes == 0) {
        m_parser.parseLine(line, sixthTab + 1, m_records);
        return;
    }
    // What follows the sixth tab is skipped anyway: a line feed in its place makes the fields a
    // line of the batch, with the record parseLine would make. The buffer keeps a byte spare for
    // a line feed after its last one.
    sixthTab[1] = '\n';
    m_lineStart = sixthTab + 2 - m_buffer.get();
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
    m_size = m_lineStart;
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
