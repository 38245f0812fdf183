#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace tallyscope {

// Reads an answer in ClickHouse's RowBinary format: rows one after another, each value in the
// column's binary form (integers little-endian, a String as its length in LEB128 and its
// bytes). Throws ClickHouseException when the answer ends inside a value.
class RowBinaryReader {
public:
    explicit RowBinaryReader(QByteArrayView bytes) noexcept
        : m_bytes(bytes) {}

    bool atEnd() const noexcept { return m_at == m_bytes.size(); }

    std::uint8_t readUInt8();
    std::uint64_t readUInt64();
    std::int32_t readInt32();
    std::int64_t readInt64();
    // A String column's bytes as UTF-8 text.
    QString readString();

private:
    template <typename T>
    T readFixed();
    QByteArrayView take(qsizetype count);

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

// (Int32 key, UInt64 runs) rows, such as runs by day or by month, in the answer's order.
std::vector<std::pair<std::int64_t, qint64>> readRunsPerKey(const QByteArray& answer);

} // namespace tallyscope
