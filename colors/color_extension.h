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

// Linear interpolation from a to b of every channel as a fraction of 1, alpha included:
// a + (b - a) * t. The result is in sRGB.
QColor lerpColor(const QColor& a, const QColor& b, double t);

// WCAG relative luminance: 0.2126 R + 0.7152 G + 0.0722 B of the linearised sRGB channels.
double relativeLuminance(const QColor& color);

// "transparent" for fully transparent black, else "AARRGGBB" in upper-case hexadecimal.
QString toHex(const QColor& color);

} // namespace tallyscope
