#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>

namespace tallyscope {

using StringId = std::uint32_t;

// The process-wide pool of interned record texts (application, user and operating
// system names). Records hold ids instead of strings, which keeps a record list at a
// few bytes per record. Id 0 is always the empty text. Interning and reading are
// thread-safe: parsing interns off the UI thread while the UI reads texts.
class StringPool {
public:
    static StringPool& instance();

    StringId intern(QStringView text);
    QString text(StringId id) const;
    std::size_t size() const;

    StringPool();
    ~StringPool();
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tallyscope
