/*
 * StringPool stores texts in a vector indexed by id, with a hash map from characters to id. A
 * shared mutex lets lookups share the lock, and only a new text takes it exclusively. Cache is one
 * thread's open-addressing table in front of a pool. It copies each text it sees into one UTF-16
 * buffer, sends misses to the pool and remembers the answers. Both tables use linear probing,
 * power-of-two sizes and at most half their slots.
 */
#include "data/records/string_pool.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tallyscope {

struct StringPool::Impl {
    mutable std::shared_mutex mutex;
    // The null QString at index 0 makes id 0 the empty text, so real ids start at 1.
    std::vector<QString> texts{QString()};
    // Keys view the characters of `texts`, whose buffers never move: a QString keeps
    // its buffer when the vector moves it.
    std::unordered_map<std::u16string_view, StringId> ids;
};

namespace {

// The key only views the characters. Lookups use the caller's text, but stored keys view the
// pool's own copy.
std::u16string_view toKey(QStringView text) noexcept {
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}

// Four code units per step; the texts are short names, so speed beats spread here.
std::uint32_t hashOf(const char16_t* s, qsizetype n) noexcept {
    constexpr std::uint64_t multiplier = 0x9E37'79B9'7F4A'7C15ULL;
    std::uint64_t h = static_cast<std::uint64_t>(n) * multiplier;
    qsizetype i = 0;
    // memcpy reads four char16_t as one 8-byte word without alignment concerns. With n = 6, one
    // full word is read, then the last 2 units go into a zeroed word. The length seeds h, which
    // separates texts that differ only by trailing zero units.
    for (; n - i >= 4; i += 4) {
        std::uint64_t word;
        std::memcpy(&word, s + i, sizeof word);
        h = (h ^ word) * multiplier;
    }
    if (i < n) {
        std::uint64_t word = 0;
        std::memcpy(&word, s + i, static_cast<std::size_t>(n - i) * sizeof(char16_t));
        h = (h ^ word) * multiplier;
    }
    return static_cast<std::uint32_t>(h >> 32);
}

} // namespace

// Only the pointer to the name is kept, so that name must outlive the pool. maxId is capped at
// largestId.
StringPool::StringPool(StringId maxId, const char* texts)
    : d(std::make_unique<Impl>())
    , m_maxId(std::min(maxId, largestId))
    , m_texts(texts) {}

StringPool::~StringPool() = default;

StringId StringPool::intern(QStringView text) {
    if (text.isEmpty()) {
        return 0;
    }
    const std::u16string_view key = toKey(text);
    {
        // Texts already interned are answered under the shared lock, so readers don't block each
        // other.
        std::shared_lock lock(d->mutex);
        if (const auto it = d->ids.find(key); it != d->ids.end()) {
            return it->second;
        }
    }
    std::unique_lock lock(d->mutex);
    // This lookup is repeated because another thread may have interned the same text between the
    // two locks. Without it, one text would get two ids.
    if (const auto it = d->ids.find(key); it != d->ids.end()) {
        return it->second;
    }
    // texts.size() is the next id. With maxId 65535, a size of 65536 means ids 0 to 65535 are
    // taken, so this throws.
    if (d->texts.size() > m_maxId) {
        throw std::length_error("more than " + std::to_string(m_maxId) + " distinct " + m_texts);
    }
    const auto id = static_cast<StringId>(d->texts.size());
    d->texts.push_back(text.toString());
    // The key views the stored QString, not the caller's text, which may not outlive this call.
    d->ids.emplace(toKey(d->texts.back()), id);
    return id;
}

QString StringPool::text(StringId id) const {
    std::shared_lock lock(d->mutex);
    // Ids outside the range return the empty text rather than failing.
    return id < d->texts.size() ? d->texts[id] : QString();
}

std::size_t StringPool::size() const {
    std::shared_lock lock(d->mutex);
    return d->texts.size();
}

// 64 is a power of two, so size() - 1 works as a mask.
StringPool::Cache::Cache(StringPool& pool)
    : m_pool(pool)
    , m_slots(64) {}

StringId StringPool::Cache::intern(QStringView text) {
    const qsizetype n = text.size();
    if (n == 0) {
        return 0;
    }
    const char16_t* s = text.utf16();
    const std::uint32_t hash = hashOf(s, n);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        // Id 0 marks a free slot. An empty text returns before the probe, and the pool only gives
        // ids of 1 or more to non-empty texts.
        if (slot.id == 0) {
            break;
        }
        if (slot.hash == hash && slot.length == n &&
            std::memcmp(m_chars.data() + slot.offset, s,
                        static_cast<std::size_t>(n) * sizeof(char16_t)) == 0) {
            return slot.id;
        }
    }
    // This may throw std::length_error, and then nothing is stored in the cache.
    const StringId id = m_pool.intern(text);
    // Offsets are 32-bit. Past that limit the id is returned without caching it.
    if (m_chars.size() + n > std::numeric_limits<std::uint32_t>::max()) {
        return id;
    }
    // This keeps the table at most half full, so the probes always reach a free slot.
    if ((m_used + 1) * 2 > m_slots.size()) {
        grow();
    }
    // The mask is taken again because grow may have just doubled the table.
    const std::size_t growMask = m_slots.size() - 1;
    std::size_t i = hash & growMask;
    while (m_slots[i].id != 0) {
        i = (i + 1) & growMask;
    }
    m_slots[i] =
        Slot{hash, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(m_chars.size()), id};
    m_chars.insert(m_chars.end(), s, s + n);
    ++m_used;
    return id;
}

// The swap leaves m_slots as the doubled, empty table. Entries are reinserted by their stored
// hash, and m_chars and its offsets stay as they are.
void StringPool::Cache::grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.id == 0) {
            continue;
        }
        std::size_t i = slot.hash & mask;
        while (m_slots[i].id != 0) {
            i = (i + 1) & mask;
        }
        m_slots[i] = slot;
    }
}

} // namespace tallyscope
