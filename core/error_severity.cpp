/*
 * Gives each severity its fixed text form.
 */
#include "core/error_severity.h"

namespace tallyscope {

QString toString(ErrorSeverity severity) {
    switch (severity) {
    case ErrorSeverity::critical:
        return QStringLiteral("ErrorSeverity.critical");
    case ErrorSeverity::error:
        return QStringLiteral("ErrorSeverity.error");
    case ErrorSeverity::warning:
        return QStringLiteral("ErrorSeverity.warning");
    case ErrorSeverity::info:
        return QStringLiteral("ErrorSeverity.info");
    case ErrorSeverity::ok:
        return QStringLiteral("ErrorSeverity.ok");
    case ErrorSeverity::none:
        return QStringLiteral("ErrorSeverity.none");
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer, and
    // gives an empty text.
    return {};
}

} // namespace tallyscope
