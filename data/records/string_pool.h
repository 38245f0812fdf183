#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace tallyscope {

using StringId = std::uint32_t;

// Interned texts of one record field (application, user or operating-system names): one id
// space. Records hold ids instead of strings, which keeps a record list at a few bytes per
// record. Id 0 is always the empty text. Interning and reading are thread-safe: parsing interns
// off the UI thread while the UI reads texts.
class StringPool {
public:
    // The largest id any pool can hand out: records keep a flag in the bit above it.
    static constexpr StringId largestId = 0x7FFF'FFFF;

    // `maxId`: the largest id this pool hands out (at most largestId); `texts`: what it holds,
    // plural, for the error once it is full ("applications").
    explicit StringPool(StringId maxId = largestId, const char* texts = "texts");

    // Throws std::length_error ("more than 65535 distinct applications") once every id up to
    // maxId is taken.
    StringId intern(QStringView text);
    // The text of an id this pool handed out; the empty text for any other id.
    QString text(StringId id) const;
    std::size_t size() const;
    StringId maxId() const noexcept { return m_maxId; }

    ~StringPool();
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;

    // A front for one thread's burst of interning (one file's parse): texts seen
    // before in this cache are answered without touching the pool's lock. Not
    // thread-safe itself; keeps its own copies of the texts it has seen.
    class Cache {
    public:
        explicit Cache(StringPool& pool);
        // Throws std::length_error once the pool is full.
        StringId intern(QStringView text);

    private:
        struct Slot {
            std::uint32_t hash = 0;
            std::uint32_t length = 0;
            std::uint32_t offset = 0; // into m_chars
            StringId id = 0;          // 0: free slot
        };
        void grow();

        StringPool& m_pool;
        std::vector<Slot> m_slots;
        std::vector<char16_t> m_chars;
        std::size_t m_used = 0;
    };

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    StringId m_maxId;
    const char* m_texts;
};

} // namespace tallyscope
