#pragma once

#include <cstdint>

namespace tallyscope {

// A small, fast pseudo-random generator with a fixed algorithm (xoshiro256**, seeded
// through splitmix64), so a seed yields the same sequence on every platform and
// standard library.
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed);

    std::uint64_t next();
    // A number in [0, bound); bound must be positive.
    std::uint64_t below(std::uint64_t bound);
    // True with a probability of perMille / 1000.
    bool chance(unsigned perMille) { return below(1000) < perMille; }

private:
    std::uint64_t m_state[4];
};

} // namespace tallyscope
