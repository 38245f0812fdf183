#pragma once

#include "data/records/string_pool.h"

#include <QStringDecoder>

#include <cstdint>
#include <vector>

namespace tallyscope {

// Interns the text fields of year-file lines given as their raw UTF-8 bytes, white space
// still around them. A field seen before is answered from its bytes alone; only a new one
// is decoded (invalid sequences become U+FFFD), trimmed of white space and interned in
// the pool. Decoding a field on its own gives exactly its part of the decoded line, as
// the tabs and line feeds around it are ASCII. Not thread-safe: one per parsing thread.
class FieldInterner {
public:
    explicit FieldInterner(StringPool& pool = StringPool::instance());

    StringId intern(const char* begin, const char* end);

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t length = 0; // 0: a free slot (empty fields never get here)
        std::uint32_t offset = 0; // into m_bytes
        StringId id = 0;
    };
    StringId internNew(const char* begin, std::uint32_t length, std::uint32_t hash);
    void grow();

    StringPool& m_pool;
    QStringDecoder m_decoder;
    std::vector<Slot> m_slots;
    std::vector<char> m_bytes;
    std::size_t m_used = 0;
};

} // namespace tallyscope
