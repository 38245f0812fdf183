#pragma once

#include "data/records/string_pool.h"

namespace tallyscope {

// The texts of record fields, one id space per field: application and operating-system names
// take 16-bit ids, so a record stays at 16 bytes, and user names 31-bit ids. The process shares
// one instance; a test may keep its own to parse into.
class RecordTexts {
public:
    // The largest ids handed out: 65 535 distinct applications and operating systems, besides the
    // empty name.
    static constexpr StringId maxAppId = 0xFFFF;
    static constexpr StringId maxOsId = 0xFFFF;
    static constexpr StringId maxUserId = StringPool::largestId;

    RecordTexts();
    RecordTexts(const RecordTexts&) = delete;
    RecordTexts& operator=(const RecordTexts&) = delete;

    static RecordTexts& instance();

    StringPool& apps() noexcept { return m_apps; }
    StringPool& users() noexcept { return m_users; }
    StringPool& oses() noexcept { return m_oses; }
    const StringPool& apps() const noexcept { return m_apps; }
    const StringPool& users() const noexcept { return m_users; }
    const StringPool& oses() const noexcept { return m_oses; }

private:
    StringPool m_apps;
    StringPool m_users;
    StringPool m_oses;
};

} // namespace tallyscope
