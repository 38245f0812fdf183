/*
 * Stores running totals of the weights and returns the first index whose total exceeds a draw
 * below the grand total. Weights 3, 0, 2 give totals 3, 3, 5: draws 0 to 2 pick 0, draws 3 and 4
 * pick 2, and index 1 is never picked.
 */
#pragma once

#include "random_source.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tallyscope {

// Picks an index with a probability proportional to its integer weight.
class WeightedChoice {
public:
    WeightedChoice() = default;
    explicit WeightedChoice(const std::vector<std::uint64_t>& weights) {
        std::uint64_t total = 0;
        for (const std::uint64_t w : weights) {
            total += w;
            m_cumulative.push_back(total);
        }
    }

    std::size_t pick(RandomSource& random) const {
        const std::uint64_t x = random.below(m_cumulative.back());
        return std::size_t(std::upper_bound(m_cumulative.begin(), m_cumulative.end(), x) -
                           m_cumulative.begin());
    }

private:
    std::vector<std::uint64_t> m_cumulative;
};

} // namespace tallyscope
