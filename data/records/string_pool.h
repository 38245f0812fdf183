#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace tallyscope {

using StringId = std::uint32_t;

// The process-wide pool of interned record texts (application, user and operating
// system names). Records hold ids instead of strings, which keeps a record list at a
// few bytes per record. Id 0 is always the empty text. Interning and reading are
// thread-safe: parsing interns off the UI thread while the UI reads texts.
class StringPool {
public:
    // The largest id the pool hands out: records keep a flag in the bit above it.
    static constexpr StringId maxId = 0x7FFF'FFFF;

    static StringPool& instance();

    // Throws std::length_error once the pool holds maxId texts.
    StringId intern(QStringView text);
    // The text of an id this pool handed out; the empty text for any other id.
    QString text(StringId id) const;
    std::size_t size() const;

    StringPool();
    ~StringPool();
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;

    // A front for one thread's burst of interning (one file's parse): texts seen
    // before in this cache are answered without touching the pool's lock. Not
    // thread-safe itself; keeps its own copies of the texts it has seen.
    class Cache {
    public:
        explicit Cache(StringPool& pool = StringPool::instance());
        // Throws std::length_error once the pool holds maxId texts.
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
};

} // namespace tallyscope
