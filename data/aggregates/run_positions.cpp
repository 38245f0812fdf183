/*
 * Makes RunPositions values. borrowed keeps only a view of positions stored elsewhere, while owned
 * takes the list itself. Both record whether the positions are read backwards.
 */
#include "data/aggregates/run_positions.h"

#include <utility>

namespace tallyscope {

RunPositions RunPositions::borrowed(std::span<const std::uint32_t> positions, bool reversed) {
    RunPositions result;
    result.m_borrowed = positions;
    result.m_isBorrowed = true;
    result.m_reversed = reversed;
    return result;
}

RunPositions RunPositions::owned(PositionList positions, bool reversed) {
    RunPositions result;
    result.m_owned = std::move(positions);
    result.m_reversed = reversed;
    return result;
}

} // namespace tallyscope
