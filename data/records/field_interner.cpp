/*
 * Completes the interner's lookup table when the inline lookup misses. A new field is decoded,
 * trimmed and interned in the pool. Its untrimmed raw bytes are appended to one byte buffer, and a
 * slot stores the field's hash, length, offset and id. The table is linear-probed, a power of two
 * in size, and at most half full.
 */
#include "data/records/field_interner.h"

#include "core/string_extension.h"
#include "data/records/utf8_text.h"

#include <cstring>
#include <limits>

namespace tallyscope {

// 256 is a power of two, so hash & m_mask (255) picks a slot. grow doubles the size, which keeps
// this true.
FieldInterner::FieldInterner(StringPool& pool)
    : m_pool(pool)
    , m_decoder(utf8Decoder())
    , m_slots(256)
    , m_mask(m_slots.size() - 1) {}

StringId FieldInterner::internNew(const char* begin, std::size_t length, std::uint32_t hash) {
    const QString text = m_decoder.decode(QByteArrayView(begin, qsizetype(length)));
    const StringId id = m_pool.intern(trimWhiteSpace(text));
    // Slot offsets are 32-bit. Past that limit the id is still returned, but the field is decoded
    // again each time it comes back.
    if (m_bytes.size() + length > std::numeric_limits<std::uint32_t>::max()) {
        // The keys no longer fit the slots' offsets: answer without remembering.
        return id;
    }
    // This keeps at most half the slots used, so a free slot always exists and the probe loops
    // end. With 256 slots, the 129th entry triggers growth.
    if ((m_used + 1) * 2 > m_slots.size()) {
        grow();
    }
    std::size_t i = hash & m_mask;
    while (m_slots[i].length != 0) {
        i = (i + 1) & m_mask;
    }
    // The length is never 0 here, because intern returns before this for empty fields. That keeps
    // the slot marked as used.
    m_slots[i] = Slot{hash, static_cast<std::uint32_t>(length),
                      static_cast<std::uint32_t>(m_bytes.size()), id};
    m_bytes.insert(m_bytes.end(), begin, begin + length);
    ++m_used;
    return id;
}

// The swap leaves m_slots as the doubled, empty table. Each old entry is reinserted by its stored
// hash under the new mask. Offsets stay valid because m_bytes is untouched.
void FieldInterner::grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    m_mask = m_slots.size() - 1;
    const std::size_t mask = m_mask;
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
