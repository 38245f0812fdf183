#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace tallyscope {

// Rows for an INSERT … FORMAT Native, gathered column by column: the format the server reads
// fastest, each column's values one after another as in memory. A body may hold several
// blocks one after another.
class NativeBlock {
public:
    struct Column {
        QByteArray name;
        QByteArray type; // exactly as the table declares it: "UInt64", "Int32", …
    };

    explicit NativeBlock(std::initializer_list<Column> columns);

    // The next value of column `column` (in the order given), of the column's fixed width.
    template <typename T>
    void put(std::size_t column, T value) {
        static_assert(std::is_arithmetic_v<T>);
        QByteArray& data = m_data[column];
        const qsizetype at = data.size();
        data.resize(at + qsizetype(sizeof(T)));
        std::memcpy(data.data() + at, &value, sizeof(T));
    }
    // A state of AggregateFunction(min, UInt64) that holds `value`.
    void putMinState(std::size_t column, std::uint64_t value);
    // A state of AggregateFunction(sum, UInt64) that holds `value`.
    void putSumState(std::size_t column, std::uint64_t value) { put(column, value); }

    // One row has been put into every column.
    void endRow() noexcept { ++m_rows; }
    qsizetype rows() const noexcept { return m_rows; }
    qsizetype bytes() const noexcept;

    // The block in the Native format; the block is empty again afterwards.
    QByteArray take();

private:
    std::vector<Column> m_columns;
    std::vector<QByteArray> m_data;
    qsizetype m_rows = 0;
};

} // namespace tallyscope
