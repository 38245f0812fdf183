#pragma once

#include "data/records/huge_page_allocator.h"
#include "data/records/record_texts.h"
#include "data/records/string_pool.h"
#include "data/records/timestamp.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <optional>
#include <vector>

namespace tallyscope {

// One run of one application, made from one line of a year file. Immutable and compact
// (16 bytes): the texts live in RecordTexts, the application and operating system as 16-bit ids,
// and the UTC flag shares a word with the user's id, whose top bit no pool uses.
class UsageRecord {
public:
    // The fields of a year-file line that count: at most the first six.
    using Fields = QVarLengthArray<QStringView, 6>;

    // The ids of RecordTexts::instance(), or of the texts a parser was given: app and os at most
    // RecordTexts::maxAppId and maxOsId.
    UsageRecord(Timestamp timestamp, StringId app, StringId user, StringId os) noexcept
        : m_micros(timestamp.micros())
        , m_app(static_cast<std::uint16_t>(app))
        , m_os(static_cast<std::uint16_t>(os))
        , m_userAndUtc(user | (timestamp.isUtc() ? utcBit : 0)) {}
    // Interns the texts in RecordTexts::instance(); throws std::length_error when a pool is full.
    UsageRecord(Timestamp timestamp, QStringView app, QStringView user, QStringView os);

    // The record of one year-file line, or nothing when the line is not valid.
    static std::optional<UsageRecord> tryParse(QStringView line);
    // The texts' caches for one burst of interning, one per field.
    struct Caches {
        explicit Caches(RecordTexts& texts)
            : app(texts.apps())
            , user(texts.users())
            , os(texts.oses()) {}
        StringPool::Cache app;
        StringPool::Cache user;
        StringPool::Cache os;
    };
    // The same, interning the texts through `caches` (the fast path for whole files).
    static std::optional<UsageRecord> tryParse(QStringView line, Caches& caches);
    // The time of a line's first field: `trimAll`, then the time grammar.
    static std::optional<Timestamp> parseTime(QStringView field);
    // The line cut at every tab, of which at most the first six fields are returned.
    static Fields _splitByMarker(QStringView line);

    Timestamp timestamp() const noexcept {
        return Timestamp(m_micros, (m_userAndUtc & utcBit) != 0);
    }
    // The texts, from RecordTexts::instance().
    QString app() const { return RecordTexts::instance().apps().text(m_app); }
    QString user() const { return RecordTexts::instance().users().text(userId()); }
    QString os() const { return RecordTexts::instance().oses().text(m_os); }
    // Each an id of its own field's pool.
    StringId appId() const noexcept { return m_app; }
    StringId userId() const noexcept { return m_userAndUtc & ~utcBit; }
    StringId osId() const noexcept { return m_os; }
    // Calendar year of the timestamp in its own frame.
    std::int64_t year() const { return timestamp().year(); }

    friend bool operator==(const UsageRecord&, const UsageRecord&) = default;

private:
    static constexpr std::uint32_t utcBit = std::uint32_t(1) << 31;
    static_assert(RecordTexts::maxUserId < utcBit);
    static_assert(RecordTexts::maxAppId <= 0xFFFF && RecordTexts::maxOsId <= 0xFFFF);

    std::int64_t m_micros;
    std::uint16_t m_app;
    std::uint16_t m_os;
    std::uint32_t m_userAndUtc;
};

using RecordList = std::vector<UsageRecord, HugePageAllocator<UsageRecord>>;

} // namespace tallyscope
