#include "data/aggregates/month_cells.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <bit>
#include <limits>

namespace tallyscope {

namespace {

constexpr std::uint32_t noCell = std::numeric_limits<std::uint32_t>::max();
// A month keeps its cells while they are at most this share of its runs.
constexpr std::size_t runsPerCell = 8;

struct MonthResult {
    MonthCells::CellList cells;
    std::vector<std::size_t> sizes; // per month: its cells, 0 without
    std::vector<std::uint8_t> has;
};

// The cells of months [first, end), each month through an open-addressing table over the
// combination of its keys as one number. The table holds only cell numbers (4 bytes a slot) and
// the combinations lie beside the cells, so that the month's working set stays in the cache.
MonthResult build(std::span<const UsageRecord> records, std::span<const MonthCells::Position> order,
                  std::span<const std::size_t> monthStarts, const MonthCells::Keys& keys,
                  std::size_t first, std::size_t end) {
    MonthResult result;
    // Address space for the most cells the months may keep; only what they fill is touched.
    result.cells.reserve((monthStarts[end] - monthStarts[first]) / runsPerCell + 1);
    std::vector<std::uint32_t> table(1024, noCell);
    std::vector<std::uint64_t> combinations; // of the month's cells
    const auto slotOf = [](std::uint64_t combination, int shift) {
        return std::size_t((combination * 0x9E37'79B9'7F4A'7C15ULL) >> shift);
    };
    for (std::size_t m = first; m < end; ++m) {
        const std::size_t monthBegin = result.cells.size();
        const std::size_t runs = monthStarts[m + 1] - monthStarts[m];
        std::fill(table.begin(), table.end(), noCell);
        combinations.clear();
        std::size_t mask = table.size() - 1;
        int shift = 64 - std::countr_zero(table.size());
        const std::size_t limit = runs / runsPerCell;
        bool kept = true;
        for (std::size_t i = monthStarts[m]; i < monthStarts[m + 1]; ++i) {
            const MonthCells::Position p = order[i];
            const UsageRecord& record = records[p];
            PerDimension<MonthCells::Key> key{};
            std::uint64_t combination = 0;
            forEachDimension([&](auto d) {
                key.values[d] = keys.ofId.values[d][dimensions[d].idOf(record)];
                combination = combination * keys.count.values[d] + key.values[d];
            });
            std::size_t s = slotOf(combination, shift);
            while (table[s] != noCell && combinations[table[s]] != combination) {
                s = (s + 1) & mask;
            }
            if (table[s] != noCell) {
                MonthCells::Cell& cell = result.cells[monthBegin + table[s]];
                ++cell.runs;
                cell.first = std::min(cell.first, p);
                continue;
            }
            if (combinations.size() >= limit) {
                kept = false;
                break;
            }
            table[s] = std::uint32_t(combinations.size());
            combinations.push_back(combination);
            result.cells.push_back({key, 1, p});
            if (combinations.size() * 2 > table.size()) {
                table.assign(table.size() * 2, noCell);
                mask = table.size() - 1;
                shift = 64 - std::countr_zero(table.size());
                for (std::uint32_t c = 0; c < combinations.size(); ++c) {
                    std::size_t t = slotOf(combinations[c], shift);
                    while (table[t] != noCell) {
                        t = (t + 1) & mask;
                    }
                    table[t] = c;
                }
            }
        }
        if (!kept) {
            result.cells.resize(monthBegin);
        }
        result.sizes.push_back(result.cells.size() - monthBegin);
        result.has.push_back(kept ? 1 : 0);
    }
    return result;
}

} // namespace

MonthCells::MonthCells(std::span<const UsageRecord> records, std::span<const Position> order,
                       std::span<const std::size_t> monthStarts, const Keys& keys) {
    const std::size_t months = monthStarts.empty() ? 0 : monthStarts.size() - 1;
    m_starts.assign(months + 1, 0);
    m_has.assign(months, 0);
    // The combination of every dimension's key must fit one 64-bit number.
    unsigned bits = 0;
    for (const std::size_t count : keys.count) {
        bits += unsigned(std::bit_width(count));
    }
    if (months == 0 || bits > 64) {
        return;
    }
    // The later months, by records, on the pool while this thread takes the earlier ones.
    const std::size_t half = monthStarts.front() + (monthStarts.back() - monthStarts.front()) / 2;
    const std::size_t middle = std::size_t(
        std::upper_bound(monthStarts.begin(), monthStarts.end() - 1, half) - monthStarts.begin());
    QFuture<MonthResult> later =
        QtConcurrent::run([&] { return build(records, order, monthStarts, keys, middle, months); });
    const MonthResult earlier = build(records, order, monthStarts, keys, 0, middle);
    const MonthResult rest = later.result();

    m_cells.reserve(earlier.cells.size() + rest.cells.size());
    m_cells.insert(m_cells.end(), earlier.cells.begin(), earlier.cells.end());
    m_cells.insert(m_cells.end(), rest.cells.begin(), rest.cells.end());
    std::size_t at = 0;
    for (std::size_t m = 0; m < months; ++m) {
        const bool early = m < middle;
        m_starts[m] = at;
        at += early ? earlier.sizes[m] : rest.sizes[m - middle];
        m_has[m] = early ? earlier.has[m] : rest.has[m - middle];
    }
    m_starts[months] = at;
}

} // namespace tallyscope
