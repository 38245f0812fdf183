/*
 * Builds Native-format blocks. put appends raw values to each column's own buffer and endRow
 * counts the rows. take then writes the column count and the row count as LEB128, followed by each
 * column's name, type and bytes, and empties the buffers so the same block can be filled again.
 */
#include "data/clickhouse/native_block.h"

namespace tallyscope {

namespace {

// Unsigned LEB128 takes seven bits per byte, low bits first, with the high bit set while more
// bytes follow: 300 gives 0xAC 0x02, and 0 gives the single byte 0x00 because the do-while writes
// at least one byte.
void appendLeb128(QByteArray& out, std::uint64_t value) {
    do {
        const auto low = char(value & 0x7F);
        value >>= 7;
        out += value != 0 ? char(low | 0x80) : low;
    } while (value != 0);
}

void appendString(QByteArray& out, const QByteArray& text) {
    appendLeb128(out, std::uint64_t(text.size()));
    out += text;
}

} // namespace

NativeBlock::NativeBlock(std::initializer_list<Column> columns)
    : m_columns(columns)
    , m_data(columns.size()) {}

void NativeBlock::putMinState(std::size_t column, std::uint64_t value) {
    // The state says whether it holds a value, then the value.
    put(column, std::uint8_t(1));
    put(column, value);
}

qsizetype NativeBlock::bytes() const noexcept {
    qsizetype total = 0;
    for (const QByteArray& data : m_data)
        total += data.size();
    return total;
}

QByteArray NativeBlock::take() {
    QByteArray out;
    // Room for every column's data plus an allowance for the two counts and each column's name and
    // type.
    out.reserve(bytes() + 64 * qsizetype(m_columns.size()) + 16);
    appendLeb128(out, m_columns.size());
    appendLeb128(out, std::uint64_t(m_rows));
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        appendString(out, m_columns[i].name);
        appendString(out, m_columns[i].type);
        out += m_data[i];
        // Each buffer is emptied in place and the row count is reset, so after take the block
        // holds no rows.
        m_data[i].resize(0);
    }
    m_rows = 0;
    return out;
}

} // namespace tallyscope
