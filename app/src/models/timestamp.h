#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace tallyscope {

// A point in time at microsecond resolution, kept in its own frame: for a local
// timestamp `micros` counts wall-clock microseconds from 1970-01-01T00:00 local,
// for a UTC one microseconds from 1970-01-01T00:00Z. Calendar fields are read in
// that frame, so no time-zone conversion happens on the hot paths.
class Timestamp {
public:
    constexpr Timestamp() = default;
    constexpr Timestamp(std::int64_t micros, bool utc) : m_micros(micros), m_utc(utc) {}

    constexpr std::int64_t micros() const { return m_micros; }
    constexpr bool isUtc() const { return m_utc; }

    struct Civil {
        std::int64_t year;
        int month; // 1..12
        int day;   // 1..31
        int hour, minute, second, microsecond;
    };
    Civil civil() const;
    std::int64_t year() const;
    int month() const;

    // The same instant as a QDateTime (local or UTC), for display.
    QDateTime toDateTime() const;

    friend constexpr bool operator==(const Timestamp&, const Timestamp&) = default;

private:
    std::int64_t m_micros = 0;
    bool m_utc = false;
};

// Days from 1970-01-01 to the given proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) noexcept;
void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) noexcept;

} // namespace tallyscope
