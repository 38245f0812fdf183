/*
 * Fills four state words from the seed, then advances them on each call to give a repeatable
 * 64-bit sequence. below maps one draw into a range, and every call advances the same shared
 * state.
 */
#include "random_source.h"

namespace tallyscope {

namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

constexpr std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

} // namespace

RandomSource::RandomSource(std::uint64_t seed) {
    for (std::uint64_t& word : m_state) {
        word = splitmix64(seed);
    }
}

std::uint64_t RandomSource::next() {
    const std::uint64_t result = rotl(m_state[1] * 5, 7) * 9;
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
}

// The high half of the 128-bit product of a draw and bound lies in [0, bound): a draw of 2^63 with
// bound 10 gives 5.
std::uint64_t RandomSource::below(std::uint64_t bound) {
    // Lemire's multiply-shift; the bias is far below anything sample data could show.
    return std::uint64_t((unsigned __int128)next() * bound >> 64);
}

} // namespace tallyscope
