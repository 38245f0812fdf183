/*
 * Turns two period counts into a direction and its display text.
 */
#include "widgets/summary/period_change.h"

#include "l10n/fixed_texts.h"

#include <cmath>

namespace tallyscope {

PeriodChange periodChange(qint64 current, qint64 previous) {
    // Zero or a negative previous count has no base, which also keeps the division below from
    // dividing by zero.
    if (previous <= 0) {
        return {PeriodChange::Direction::noBase, fixedText::noChangeBase};
    }
    // In double: the difference times 100 could overflow for counts near the integer limit.
    const double percent =
        std::round((static_cast<double>(current) - static_cast<double>(previous)) * 100.0 /
                   static_cast<double>(previous));
    // For current 99 and previous 200: -10100 / 200 = -50.5, which rounds to -51, so whole is 51
    // and the direction is down.
    const auto whole = static_cast<qint64>(std::abs(percent));
    const QString figure = QString::number(whole) + fixedText::changePercent;
    // A change of 1001 from 1000 is 0.1 %, which rounds to 0 and reads as flat.
    if (whole == 0) {
        return {PeriodChange::Direction::flat, figure};
    }
    if (percent > 0) {
        return {PeriodChange::Direction::up, fixedText::changeUp + figure};
    }
    return {PeriodChange::Direction::down, fixedText::changeDown + figure};
}

} // namespace tallyscope
