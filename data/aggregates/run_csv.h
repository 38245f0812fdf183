#pragma once

#include "data/aggregates/dimension.h"
#include "data/records/string_pool.h"
#include "data/records/timestamp.h"
#include "data/records/usage_record.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tallyscope {

// The longest text writeIsoTime writes.
inline constexpr std::size_t maxIsoTimeLength = 34;

// Writes the time in its own frame as ISO 8601 with microseconds, "2024-03-05T10:00:00.000000"
// (a year outside 0..9999 with its sign and six digits), followed by "Z" for a UTC time when
// markUtc: the year-file time grammar reads it back as the same timestamp. Returns the length.
std::size_t writeIsoTime(char* out, Timestamp time, bool markUtc);

// The text a run shows for a dimension: the key it is counted under, or the record's own text
// where the dimension says so (the user as written).
QString runFieldText(Dimension dimension, StringId id);

// A view's runs as CSV, as the runs table exports them and tallyscope-stats --records --format csv
// writes them, byte for byte: UTF-8, "\n" line ends, the header "time" and the dimensions' names
// ("time,app,os,user"), then one row per run: writeIsoTime with its UTC mark, and each
// dimension's runFieldText. Fields holding a comma, quote, CR or LF are quoted, quotes doubled
// (RFC 4180), as in viewCsv.
class RunCsvWriter {
public:
    static QByteArray header();
    // Appends a row per run. Each distinct text is encoded once.
    void append(QByteArray& out, std::span<const UsageRecord> runs);

private:
    // Where the field of an id is in m_fields, made on first use.
    std::uint32_t fieldSlot(std::size_t dimension, StringId id);

    static constexpr std::uint32_t unknown = 0xFFFF'FFFF;
    // The date text of the last run's day.
    std::int64_t m_day = 0;
    std::array<char, maxIsoTimeLength> m_date{};
    std::size_t m_dateLength = 0;
    std::array<std::vector<std::uint32_t>, dimensionCount> m_slotOfId; // into m_fields
    std::vector<QByteArray> m_fields;
};

} // namespace tallyscope
