#pragma once

#include <QColor>
#include <QString>

namespace tallyscope {

// Helpers on QColor. The amounts of lighten and darken are on the 0 to 255 scale; they are
// turned into a whole percentage first, so 250 moves the lightness by 98 / 255.
QColor lighten(const QColor& color, int amount);
QColor darken(const QColor& color, int amount);

// The colour with its alpha multiplied by the factor, kept within 0 to 1.
QColor scaleAlpha(const QColor& color, double factor);

// "transparent" for fully transparent black, else "AARRGGBB" in upper-case hexadecimal.
QString toHex(const QColor& color);

} // namespace tallyscope
