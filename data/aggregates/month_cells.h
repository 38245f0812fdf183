#pragma once

#include "data/aggregates/dimension.h"
#include "data/records/huge_page_allocator.h"
#include "data/records/usage_record.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tallyscope {

// The runs of a record list added up per month and combination of keys: for every month, one
// cell per combination of the dimensions' keys that ran in it, with its runs and the first record
// position among them. A view that takes in a month whole reads the month's cells instead of its
// records, which in real year files are 10 to 20 times as many.
//
// A month keeps its cells only while they take at most an eighth of its runs' number (2.5 bytes
// a run); a month in which nearly every run has a combination of its own keeps none, and its
// records are read instead. Built once per record list, on two threads; const afterwards.
class MonthCells {
public:
    using Key = std::uint32_t;
    using Position = std::uint32_t;

    struct Cell {
        PerDimension<Key> keys;
        std::uint32_t runs;
        Position first; // the smallest record position of the cell's runs
    };

    // For each dimension the key of every id, and how many keys there are.
    using CellList = std::vector<Cell, HugePageAllocator<Cell>>;

    struct Keys {
        PerDimension<const Key*> ofId{};
        PerDimension<std::size_t> count{};
    };

    MonthCells() = default;
    // `order`: record positions grouped by month, month m from monthStarts[m] to monthStarts[m +
    // 1].
    MonthCells(std::span<const UsageRecord> records, std::span<const Position> order,
               std::span<const std::size_t> monthStarts, const Keys& keys);

    // Whether month m has cells; the cells, in no particular order.
    bool has(std::size_t month) const { return m_has[month] != 0; }
    std::span<const Cell> of(std::size_t month) const {
        return std::span(m_cells).subspan(m_starts[month], m_starts[month + 1] - m_starts[month]);
    }
    std::size_t cellCount() const { return m_cells.size(); }
    std::size_t bytes() const {
        return m_cells.capacity() * sizeof(Cell) + m_starts.capacity() * sizeof(std::size_t) +
               m_has.capacity();
    }

private:
    CellList m_cells;
    std::vector<std::size_t> m_starts; // per month, plus the end
    std::vector<std::uint8_t> m_has;
};

} // namespace tallyscope
