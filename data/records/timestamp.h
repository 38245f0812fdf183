#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace tallyscope {

// A point in time at microsecond resolution, kept in its own frame: for a local
// timestamp `micros` counts wall-clock microseconds from 1970-01-01T00:00 local,
// for a UTC one microseconds from 1970-01-01T00:00Z. Calendar fields are read in
// that frame, so no time-zone conversion happens on the hot paths.
class Timestamp {
public:
    static constexpr std::int64_t microsPerSecond = 1'000'000;
    static constexpr std::int64_t microsPerDay = 86'400 * microsPerSecond;
    // No timestamp lies further than this many days from 1970-01-01T00:00Z.
    static constexpr std::int64_t maxDaysFromEpoch = 100'000'000;

    constexpr Timestamp() = default;
    constexpr Timestamp(std::int64_t micros, bool utc)
        : m_micros(micros)
        , m_utc(utc) {}

    // The time written in `text` in the ISO 8601 style of year files: the whole text
    // must match, nothing is trimmed. Without a zone the result is local wall-clock
    // time; with one it is converted to UTC. Out-of-range fields carry into the next
    // unit (month 13, day 0, hour 24 ...). Nothing when the text does not match or the
    // instant lies outside the supported range.
    static std::optional<Timestamp> tryParse(QStringView text);
    // The same for the text's UTF-8 bytes, without decoding them: the grammar is ASCII, so
    // any other byte simply does not match, as its decoded character would not.
    static std::optional<Timestamp> tryParseUtf8(QByteArrayView text);

    constexpr std::int64_t micros() const { return m_micros; }
    constexpr bool isUtc() const { return m_utc; }

    struct Civil {
        std::int64_t year; // astronomical: 0 is 1 BC
        int month;         // 1..12
        int day;           // 1..31
        int hour, minute, second, microsecond;
        friend bool operator==(const Civil&, const Civil&) = default;
    };
    Civil civil() const;
    std::int64_t year() const;
    int month() const;

    // The same instant as a QDateTime (local or UTC), for display. Millisecond
    // resolution, as QDateTime has no finer one. A local time skipped by a
    // daylight-saving change is read with the offset in force before the change.
    QDateTime toDateTime() const;

    friend constexpr bool operator==(const Timestamp&, const Timestamp&) = default;

private:
    std::int64_t m_micros = 0;
    bool m_utc = false;
};

// Days from 1970-01-01 to the given proleptic Gregorian date, and back. Month and
// day may lie outside their ranges: months carry into years, days count on linearly.
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) noexcept;
void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) noexcept;

} // namespace tallyscope
