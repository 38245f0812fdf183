#pragma once

#include <QStringView>

#include <optional>

namespace tallyscope {

// A real number: optional sign, digits with optional fraction (".5" and "5." too) and
// exponent, or "NaN" / "Infinity"; white space around it allowed.
std::optional<double> readReal(QStringView text);

// A whole number: optional sign, decimal digits or hexadecimal after 0x/0X; white space
// around it allowed; nothing when it does not fit into 64 bits.
std::optional<qint64> readWhole(QStringView text);

} // namespace tallyscope
