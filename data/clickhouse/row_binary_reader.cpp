/*
 * Reads a RowBinary answer with a cursor m_at. take hands out the next count bytes or throws
 * ClickHouseException. The fixed-width readers copy sizeof(T) bytes as they lie, and readString
 * decodes a LEB128 length before its bytes. readRunsPerKey reads key-and-count pairs until the
 * cursor reaches the end.
 */
#include "data/clickhouse/row_binary_reader.h"

#include "data/clickhouse/clickhouse_exception.h"

#include <cstring>

namespace tallyscope {

QByteArrayView RowBinaryReader::take(qsizetype count) {
    // Subtracting before comparing keeps a huge count from overflowing m_at + count. A negative
    // count is refused as well.
    if (count < 0 || m_bytes.size() - m_at < count)
        throw ClickHouseException(
            QStringLiteral("ClickHouse's answer ended inside a value, after %1 bytes")
                .arg(m_bytes.size()));
    const QByteArrayView taken = m_bytes.sliced(m_at, count);
    m_at += count;
    return taken;
}

template <typename T>
T RowBinaryReader::readFixed() {
    const QByteArrayView bytes = take(sizeof(T));
    // Little-endian on the wire as in memory on every machine this builds for.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

std::uint8_t RowBinaryReader::readUInt8() {
    return readFixed<std::uint8_t>();
}

std::uint64_t RowBinaryReader::readUInt64() {
    return readFixed<std::uint64_t>();
}

std::int32_t RowBinaryReader::readInt32() {
    return readFixed<std::int32_t>();
}

std::int64_t RowBinaryReader::readInt64() {
    return readFixed<std::int64_t>();
}

QString RowBinaryReader::readString() {
    std::uint64_t length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(take(1)[0]);
        // The check follows the take, so a string whose length has an eleventh byte (shift 70)
        // throws instead of shifting past 64 bits.
        if (shift > 63)
            throw ClickHouseException(QStringLiteral("ClickHouse's answer holds a string "
                                                     "length that does not end"));
        length |= std::uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            break;
    }
    // A length larger than the whole answer could not fit in qsizetype. Asking take for one byte
    // more than the answer holds makes it throw its usual ended-inside-a-value error.
    if (length > std::uint64_t(m_bytes.size()))
        take(m_bytes.size() + 1);
    return QString::fromUtf8(take(qsizetype(length)));
}

std::vector<std::pair<std::int64_t, qint64>> readRunsPerKey(const QByteArray& answer) {
    RowBinaryReader reader(answer);
    std::vector<std::pair<std::int64_t, qint64>> rows;
    while (!reader.atEnd()) {
        // Each row is an Int32 key followed by a UInt64 count. An answer that stops in the middle
        // of a row throws from take.
        const std::int32_t key = reader.readInt32();
        rows.emplace_back(key, qint64(reader.readUInt64()));
    }
    return rows;
}

} // namespace tallyscope
