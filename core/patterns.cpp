#include "core/patterns.h"

namespace tallyscope {

// ASCII classes on purpose: \d and \s would match any Unicode digit or space here.
const QRegularExpression& reMultipleSpaces() {
    static const QRegularExpression re(
        QStringLiteral("[\\t\\n\\v\\f\\r \\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}"
                       "\\x{202f}\\x{205f}\\x{3000}\\x{feff}]{2,}"));
    return re;
}

const QRegularExpression& reDouble() {
    static const QRegularExpression re(
        QStringLiteral("([+-]?[0-9]*\\.?[0-9]+(?:[eE][+-]?[0-9]+)?)"));
    return re;
}

} // namespace tallyscope
