#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace tallyscope {

// Runs and the first record position per key, summed in a table of fixed size: an ingest's
// partial roll-up, which it sends and empties once it is half full, so that its memory stays
// the same whatever the file. The server merges partial rows of equal keys (the roll-ups are
// AggregatingMergeTree tables).
//
// `Key` is a trivially copyable struct of 32-bit fields without padding.
template <typename Key>
class RollupMap {
public:
    struct Entry {
        Key key;
        std::uint64_t runs; // 0: free
        std::uint64_t first;
    };

    // `capacity` a power of two.
    explicit RollupMap(std::size_t capacity)
        : m_slots(capacity) {}

    // Counts one run at `position`.
    void add(const Key& key, std::uint64_t position) {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = hash(key) & mask;; slot = (slot + 1) & mask) {
            Entry& entry = m_slots[slot];
            if (entry.runs == 0) {
                entry = {key, 1, position};
                ++m_size;
                return;
            }
            if (std::memcmp(&entry.key, &key, sizeof(Key)) == 0) {
                ++entry.runs;
                entry.first = entry.first < position ? entry.first : position;
                return;
            }
        }
    }

    bool isHalfFull() const noexcept { return m_size * 2 >= m_slots.size(); }
    bool isEmpty() const noexcept { return m_size == 0; }
    std::size_t size() const noexcept { return m_size; }

    // Calls f(entry) for every key, then empties the map.
    template <typename F>
    void drain(F&& f) {
        for (Entry& entry : m_slots) {
            if (entry.runs != 0) {
                f(const_cast<const Entry&>(entry));
                entry.runs = 0;
            }
        }
        m_size = 0;
    }

private:
    static std::size_t hash(const Key& key) noexcept {
        std::uint32_t words[sizeof(Key) / 4];
        std::memcpy(words, &key, sizeof(Key));
        std::uint64_t h = 0x9E3779B97F4A7C15ULL;
        for (const std::uint32_t word : words)
            h = (h ^ word) * 0xBF58476D1CE4E5B9ULL;
        return std::size_t(h ^ (h >> 31));
    }

    std::vector<Entry> m_slots;
    std::size_t m_size = 0;
};

} // namespace tallyscope
