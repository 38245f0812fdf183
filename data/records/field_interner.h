#pragma once

#include "data/records/string_pool.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstring>
#include <vector>

namespace tallyscope {

// Interns the text fields of year-file lines given as their raw UTF-8 bytes, white space
// still around them. A field seen before is answered from its bytes alone; only a new one
// is decoded (invalid sequences become U+FFFD), trimmed of white space and interned in
// the pool. Decoding a field on its own gives exactly its part of the decoded line, as
// the tabs and line feeds around it are ASCII. Not thread-safe: one per parsing thread.
class FieldInterner {
public:
    explicit FieldInterner(StringPool& pool);

    [[gnu::always_inline]] StringId intern(const char* begin, const char* end) {
        const auto n = static_cast<std::size_t>(end - begin);
        if (n == 0) {
            return 0;
        }
        const std::uint32_t hash = hashOf(begin, n);
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.length == 0) {
                break;
            }
            if (slot.hash == hash && slot.length == n &&
                sameBytes(m_bytes.data() + slot.offset, begin, n)) {
                return slot.id;
            }
        }
        return internNew(begin, n, hash);
    }

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t length = 0; // 0: a free slot (empty fields never get here)
        std::uint32_t offset = 0; // into m_bytes
        StringId id = 0;
    };
    // Inlined into the parser: nearly every field is found here.
    static std::uint64_t load64(const char* p) noexcept {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    static std::uint32_t load32(const char* p) noexcept {
        std::uint32_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    // Fields are short names. Both read them in a few words, the last word overlapping the
    // one before, and never a byte outside the field.
    static std::uint32_t hashOf(const char* p, std::size_t n) noexcept {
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
    static bool sameBytes(const char* a, const char* b, std::size_t n) noexcept {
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

    StringId internNew(const char* begin, std::size_t length, std::uint32_t hash);
    void grow();

    StringPool& m_pool;
    QStringDecoder m_decoder;
    std::vector<Slot> m_slots;
    std::size_t m_mask = 0; // m_slots.size() - 1
    std::vector<char> m_bytes;
    std::size_t m_used = 0;
};

} // namespace tallyscope
