#pragma once

#include <QStringView>

#include <optional>

namespace tallyscope {

// A size written with a unit, such as "1.5 KiB"; nothing for a bare number or an unknown unit.
std::optional<qint64> tryParseBytes(QStringView text);

} // namespace tallyscope
