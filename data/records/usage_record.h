#pragma once

#include "data/records/huge_page_allocator.h"
#include "data/records/string_pool.h"
#include "data/records/timestamp.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <optional>
#include <vector>

namespace tallyscope {

// One run of one application, made from one line of a year file. Immutable and
// compact (20 bytes): the texts live in the StringPool, and the UTC flag shares a word
// with the operating system's id, whose top bit the pool never uses.
class UsageRecord {
public:
    // The fields of a year-file line that count: at most the first six.
    using Fields = QVarLengthArray<QStringView, 6>;

    UsageRecord(Timestamp timestamp, StringId app, StringId user, StringId os) noexcept
        : m_microsLow(static_cast<std::uint32_t>(timestamp.micros()))
        , m_microsHigh(static_cast<std::uint32_t>(std::uint64_t(timestamp.micros()) >> 32))
        , m_app(app)
        , m_user(user)
        , m_osAndUtc(os | (timestamp.isUtc() ? utcBit : 0)) {}
    UsageRecord(Timestamp timestamp, QStringView app, QStringView user, QStringView os);

    // The record of one year-file line, or nothing when the line is not valid.
    static std::optional<UsageRecord> tryParse(QStringView line);
    // The same, interning the texts through `cache` (the fast path for whole files).
    static std::optional<UsageRecord> tryParse(QStringView line, StringPool::Cache& cache);
    // The time of a line's first field: `trimAll`, then the time grammar.
    static std::optional<Timestamp> parseTime(QStringView field);
    // The line cut at every tab, of which at most the first six fields are returned.
    static Fields _splitByMarker(QStringView line);

    Timestamp timestamp() const noexcept {
        const auto micros = std::int64_t(std::uint64_t(m_microsHigh) << 32 | m_microsLow);
        return Timestamp(micros, (m_osAndUtc & utcBit) != 0);
    }
    QString app() const { return StringPool::instance().text(m_app); }
    QString user() const { return StringPool::instance().text(m_user); }
    QString os() const { return StringPool::instance().text(osId()); }
    StringId appId() const noexcept { return m_app; }
    StringId userId() const noexcept { return m_user; }
    StringId osId() const noexcept { return m_osAndUtc & ~utcBit; }
    // Calendar year of the timestamp in its own frame.
    std::int64_t year() const { return timestamp().year(); }

    friend bool operator==(const UsageRecord&, const UsageRecord&) = default;

private:
    static constexpr std::uint32_t utcBit = std::uint32_t(1) << 31;
    static_assert(StringPool::maxId < utcBit);

    // The microseconds in two halves, so that a record needs an alignment of 4 only.
    std::uint32_t m_microsLow;
    std::uint32_t m_microsHigh;
    StringId m_app;
    StringId m_user;
    std::uint32_t m_osAndUtc;
};

using RecordList = std::vector<UsageRecord, HugePageAllocator<UsageRecord>>;

} // namespace tallyscope
