/*
 * Maps each error severity to a colour of the status set, error to danger and ok to success.
 */
#include "frame/themes/orv_status_colors.h"

namespace tallyscope {

QColor OrvStatusColors::of(ErrorSeverity severity) const {
    switch (severity) {
    case ErrorSeverity::critical:
        return critical;
    case ErrorSeverity::error:
        return danger;
    case ErrorSeverity::warning:
        return warning;
    case ErrorSeverity::info:
        return info;
    case ErrorSeverity::ok:
        return success;
    case ErrorSeverity::none:
        return neutral;
    }
    // Only a value outside the enumerators, cast from an int, reaches this line.
    return neutral;
}

} // namespace tallyscope
