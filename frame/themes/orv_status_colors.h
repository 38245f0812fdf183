#pragma once

#include "core/error_severity.h"

#include <QColor>

namespace tallyscope {

// The colours that say how something went: roles of the theme (OrvThemeData::status), defined
// here and nowhere else. The customer scheme's status colours start from them, and whatever
// shows a status reads the theme's: toasts, the loading screen's file rows, the change against
// the previous period, the offline-copy chip.
struct OrvStatusColors {
    // Done or up; a toast of severity ok, success and confirm buttons.
    QColor success = QColor::fromRgba(0xFF198754);
    // Needs attention; a toast of severity warning, warning buttons, the offline-copy chip.
    QColor warning = QColor::fromRgba(0xFFFFC107);
    // Failed or down; a toast of severity error, danger buttons.
    QColor danger = QColor::fromRgba(0xFFDC3545);
    // A toast of severity info.
    QColor info = QColor::fromRgba(0xFF2196F3);
    // Beyond danger: a toast of severity critical.
    QColor critical = QColor::fromRgba(0xFFFF0000);
    // No status: a toast of severity none (which is not filled).
    QColor neutral = QColor::fromRgba(0xDD000000);
    // The mark of a finished or a failed step in a list of steps, and the failure's text (the
    // loading screen's files): green and red of shade 500, lighter than success and danger, so
    // the short marks stand out on a light and a dark card alike.
    QColor successMark = QColor::fromRgba(0xFF22C55E);
    QColor dangerMark = QColor::fromRgba(0xFFEF4444);
    // Text on a warning fill.
    QColor warningForeground = QColor::fromRgba(0xFF1F1F1F);

    // The colour of a severity: critical, danger for error, warning, info, success for ok, and
    // neutral for none.
    QColor of(ErrorSeverity severity) const;

    friend bool operator==(const OrvStatusColors&, const OrvStatusColors&) = default;
};

} // namespace tallyscope
