#include "data/records/year_file.h"

#include "data/records/response_lines.h"
#include "data/records/utf8_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tallyscope {

namespace {

// The shortest line that makes a record: an eight-digit date and five tabs.
constexpr qsizetype shortestRecordLine = 13;
// Bytes decoded at a time: small enough to stay in the cache between decoding
// and parsing.
constexpr qsizetype chunkBytes = 64 * 1024;

// Room for every record the text can hold: one per line, and never more than
// the shortest valid line allows, however many empty lines there are.
std::size_t recordsBound(qsizetype feeds, qsizetype length) {
    return static_cast<std::size_t>(std::min(feeds + 1, length / (shortestRecordLine + 1) + 1));
}

// Line feeds in `bytes`, eight bytes at a time: a byte is zero after the XOR exactly
// where a line feed is, and the carry-free test flags the zero bytes only.
qsizetype countFeeds(const char* data, qsizetype size) noexcept {
    constexpr std::uint64_t feeds = 0x0A0A'0A0A'0A0A'0A0AULL;
    constexpr std::uint64_t low = 0x7F7F'7F7F'7F7F'7F7FULL;
    constexpr std::uint64_t high = 0x8080'8080'8080'8080ULL;
    qsizetype count = 0;
    qsizetype i = 0;
    for (; size - i >= 8; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        const std::uint64_t x = word ^ feeds;
        // One bit per matching byte, summed into the top byte by the multiplication.
        count += static_cast<qsizetype>(
            ((~(((x & low) + low) | x) & high) >> 7) * 0x0101'0101'0101'0101ULL >> 56);
    }
    for (; i < size; ++i) {
        count += data[i] == '\n';
    }
    return count;
}

void parseLines(QStringView text, StringPool::Cache& cache, RecordList& records) {
    for (const QStringView line : splitResponseLines(text)) {
        if (auto record = UsageRecord::tryParse(line, cache)) {
            records.push_back(*record);
        }
    }
}

} // namespace

RecordList parseYearFile(QStringView text) {
    RecordList records;
    records.reserve(recordsBound(text.count(u'\n'), text.size()));
    StringPool::Cache cache;
    parseLines(text, cache, records);
    return records;
}

RecordList parseYearFileUtf8(QByteArrayView bytes) {
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    RecordList records;
    records.reserve(recordsBound(countFeeds(data, size), size));
    StringPool::Cache cache;
    QStringDecoder decoder = utf8Decoder();
    std::vector<QChar> buffer;
    for (qsizetype begin = 0; begin < size;) {
        const qsizetype end = linePieceEnd(bytes, begin, chunkBytes);
        const QByteArrayView piece = bytes.sliced(begin, end - begin);
        buffer.resize(static_cast<std::size_t>(decoder.requiredSpace(piece.size())));
        const QChar* decodedEnd = decoder.appendToBuffer(buffer.data(), piece);
        parseLines(QStringView(buffer.data(), decodedEnd), cache, records);
        begin = end;
    }
    return records;
}

QString yearFileName(int year) {
    return QStringLiteral("record-%1.tsv").arg(year);
}

} // namespace tallyscope
