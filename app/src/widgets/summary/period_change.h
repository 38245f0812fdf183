#pragma once

#include <QString>

namespace tallyscope {

// How a figure moved against the previous period of the same length.
struct PeriodChange {
    enum class Direction { up, down, flat, noBase };
    Direction direction = Direction::noBase;
    // "▲ 12 %", "▼ 3 %", "0 %", or "–" when the previous period has nothing to compare with.
    QString text;

    friend bool operator==(const PeriodChange&, const PeriodChange&) = default;
};

// The change from `previous` to `current` in whole per cent, rounded half away from zero; a
// change that rounds to 0 % reads as flat.
PeriodChange periodChange(qint64 current, qint64 previous);

} // namespace tallyscope
