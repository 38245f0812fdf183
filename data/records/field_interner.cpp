#include "data/records/field_interner.h"

#include "core/string_extension.h"
#include "data/records/utf8_text.h"

#include <cstring>
#include <limits>

namespace tallyscope {

namespace {

std::uint64_t load64(const char* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

std::uint32_t load32(const char* p) noexcept {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Fields are short names. Both helpers read them in at most a few words, the last word
// overlapping the one before, and never a byte outside the field; inlined, they replace
// the calls to memcmp and a byte-wise hash that dominated interning.
std::uint32_t hashOf(const char* p, std::size_t n) noexcept {
    constexpr std::uint64_t multiplier = 0x9E37'79B9'7F4A'7C15ULL;
    std::uint64_t h = n * multiplier;
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            h = (h ^ load64(p + i)) * multiplier;
        }
        h = (h ^ load64(p + n - 8)) * multiplier;
    } else if (n >= 4) {
        h = (h ^ (load32(p) | std::uint64_t(load32(p + n - 4)) << 32)) * multiplier;
    } else {
        const std::uint64_t word = std::uint64_t(std::uint8_t(p[0])) |
                                   std::uint64_t(std::uint8_t(p[n / 2])) << 8 |
                                   std::uint64_t(std::uint8_t(p[n - 1])) << 16;
        h = (h ^ word) * multiplier;
    }
    return static_cast<std::uint32_t>(h >> 32);
}

bool sameBytes(const char* a, const char* b, std::size_t n) noexcept {
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (load64(a + i) != load64(b + i)) {
                return false;
            }
        }
        return load64(a + n - 8) == load64(b + n - 8);
    }
    if (n >= 4) {
        return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
    }
    return a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1];
}

} // namespace

FieldInterner::FieldInterner(StringPool& pool)
    : m_pool(pool)
    , m_decoder(utf8Decoder())
    , m_slots(256) {}

StringId FieldInterner::intern(const char* begin, const char* end) {
    const auto n = static_cast<std::size_t>(end - begin);
    if (n == 0) {
        return 0;
    }
    if (n > std::numeric_limits<std::uint32_t>::max()) [[unlikely]] {
        const QString text = m_decoder.decode(QByteArrayView(begin, end));
        return m_pool.intern(trimWhiteSpace(text));
    }
    const std::uint32_t hash = hashOf(begin, n);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.length == 0) {
            break;
        }
        if (slot.hash == hash && slot.length == n &&
            sameBytes(m_bytes.data() + slot.offset, begin, n)) {
            return slot.id;
        }
    }
    return internNew(begin, static_cast<std::uint32_t>(n), hash);
}

StringId FieldInterner::internNew(const char* begin, std::uint32_t length, std::uint32_t hash) {
    const QString text = m_decoder.decode(QByteArrayView(begin, length));
    const StringId id = m_pool.intern(trimWhiteSpace(text));
    if (m_bytes.size() + length > std::numeric_limits<std::uint32_t>::max()) {
        // The keys no longer fit the slots' offsets: answer without remembering.
        return id;
    }
    if ((m_used + 1) * 2 > m_slots.size()) {
        grow();
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i].length != 0) {
        i = (i + 1) & mask;
    }
    m_slots[i] = Slot{hash, length, static_cast<std::uint32_t>(m_bytes.size()), id};
    m_bytes.insert(m_bytes.end(), begin, begin + length);
    ++m_used;
    return id;
}

void FieldInterner::grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.length == 0) {
            continue;
        }
        std::size_t i = slot.hash & mask;
        while (m_slots[i].length != 0) {
            i = (i + 1) & mask;
        }
        m_slots[i] = slot;
    }
}

} // namespace tallyscope
