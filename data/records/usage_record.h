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
// compact (24 bytes): the texts live in the StringPool.
class UsageRecord {
public:
    // The fields of a year-file line that count: at most the first six.
    using Fields = QVarLengthArray<QStringView, 6>;

    UsageRecord(Timestamp timestamp, StringId app, StringId user, StringId os) noexcept
        : m_micros(timestamp.micros())
        , m_app(app)
        , m_user(user)
        , m_os(os)
        , m_utc(timestamp.isUtc()) {}
    UsageRecord(Timestamp timestamp, QStringView app, QStringView user, QStringView os);

    // The record of one year-file line, or nothing when the line is not valid.
    static std::optional<UsageRecord> tryParse(QStringView line);
    // The same, interning the texts through `cache` (the fast path for whole files).
    static std::optional<UsageRecord> tryParse(QStringView line, StringPool::Cache& cache);
    // The time of a line's first field: `trimAll`, then the time grammar.
    static std::optional<Timestamp> parseTime(QStringView field);
    // The line cut at every tab, of which at most the first six fields are returned.
    static Fields _splitByMarker(QStringView line);

    Timestamp timestamp() const noexcept { return Timestamp(m_micros, m_utc); }
    QString app() const { return StringPool::instance().text(m_app); }
    QString user() const { return StringPool::instance().text(m_user); }
    QString os() const { return StringPool::instance().text(m_os); }
    StringId appId() const noexcept { return m_app; }
    StringId userId() const noexcept { return m_user; }
    StringId osId() const noexcept { return m_os; }
    // Calendar year of the timestamp in its own frame.
    std::int64_t year() const { return timestamp().year(); }

    friend bool operator==(const UsageRecord&, const UsageRecord&) = default;

private:
    std::int64_t m_micros;
    StringId m_app;
    StringId m_user;
    StringId m_os;
    bool m_utc;
};

using RecordList = std::vector<UsageRecord, HugePageAllocator<UsageRecord>>;

} // namespace tallyscope
