#pragma once

#include <QString>

namespace tallyscope {

// Severity of a message shown to the user, most severe first.
enum class ErrorSeverity { critical, error, warning, info, ok, none };

// "ErrorSeverity." followed by the value's name.
QString toString(ErrorSeverity severity);

} // namespace tallyscope
