#pragma once

#include "data/aggregates/run_order.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tallyscope {

// The record positions of a view's runs in their order: a stretch of an index's own order,
// which costs nothing, or a list of its own (4 bytes a run); either may be read backwards.
class RunPositions {
public:
    RunPositions() = default;
    // A stretch of positions owned elsewhere, which must outlive this.
    static RunPositions borrowed(std::span<const std::uint32_t> positions, bool reversed);
    static RunPositions owned(PositionList positions, bool reversed);

    std::size_t size() const { return forward().size(); }
    bool empty() const { return size() == 0; }
    std::uint32_t operator[](std::size_t i) const {
        const std::span<const std::uint32_t> all = forward();
        return m_reversed ? all[all.size() - 1 - i] : all[i];
    }
    // The bytes held for the positions themselves: none for a borrowed stretch.
    std::size_t ownedBytes() const { return m_owned.capacity() * sizeof(std::uint32_t); }

private:
    std::span<const std::uint32_t> forward() const {
        return m_isBorrowed ? m_borrowed : std::span<const std::uint32_t>(m_owned);
    }

    PositionList m_owned;
    std::span<const std::uint32_t> m_borrowed;
    bool m_isBorrowed = false;
    bool m_reversed = false;
};

} // namespace tallyscope
