#pragma once

#include <QRegularExpression>

namespace tallyscope {

// Shared expressions, compiled once on first use.
const QRegularExpression& reMultipleSpaces();
const QRegularExpression& reDouble();

} // namespace tallyscope
