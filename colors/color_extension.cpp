/*
 * Adapts QColor to the RGB and HSL helpers of color_math and adds colour operations on QColor
 * itself. lighten and darken go through 8-bit RGB, shift the lightness and restore the original
 * alpha. The other helpers work on QColor's floating-point channels.
 */
#include "colors/color_extension.h"

#include "colors/color_math.h"
#include "core/double_extension.h"

#include <algorithm>
#include <cmath>

namespace tallyscope {

namespace {

RGB toRgb(const QColor& color) {
    return RGB(toInt8(color.redF()), toInt8(color.greenF()), toInt8(color.blueF()));
}

// The alpha comes from alphaSource, not from rgb, so lightening keeps the input's opacity.
QColor fromRgb(const RGB& rgb, const QColor& alphaSource) {
    return QColor(rgb.red(), rgb.green(), rgb.blue(), toInt8(alphaSource.alphaF()));
}

// Example: 250 / 255 * 100 = 98.04, which rounds to 98; color_math then shifts the lightness by 98
// / 255.
int amountToPercent(int amount) {
    return static_cast<int>(std::round(amount / 255.0 * 100));
}

} // namespace

QColor lighten(const QColor& color, int amount) {
    return fromRgb(lighten(toRgb(color), amountToPercent(amount)), color);
}

QColor darken(const QColor& color, int amount) {
    return fromRgb(darken(toRgb(color), amountToPercent(amount)), color);
}

QColor scaleAlpha(const QColor& color, double factor) {
    QColor result = color;
    const double alpha = color.alphaF() * factor;
    // A NaN alpha, as from a NaN factor, becomes 0.
    result.setAlphaF(static_cast<float>(std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0)));
    return result;
}

QColor lerpColor(const QColor& a, const QColor& b, double t) {
    const QColor from = a.toRgb();
    const QColor to = b.toRgb();
    auto mix = [t](float x, float y) {
        // Example: 0.2 to 0.6 at t 0.5 gives 0.4. A t outside 0 to 1 extrapolates, and each
        // channel is clamped.
        return static_cast<float>(std::clamp(x + (double(y) - x) * t, 0.0, 1.0));
    };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

double relativeLuminance(const QColor& color) {
    const QColor rgb = color.toRgb();
    auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

QString toHex(const QColor& color) {
    const QColor rgb = color.toRgb();
    if (rgb.rgba64() == QRgba64::fromRgba64(0)) {
        return QStringLiteral("transparent");
    }
    return QString::asprintf("%02X%02X%02X%02X", toInt8(rgb.alphaF()), toInt8(rgb.redF()),
                             toInt8(rgb.greenF()), toInt8(rgb.blueF()));
}

} // namespace tallyscope
