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

QColor fromRgb(const RGB& rgb, const QColor& alphaSource) {
    return QColor(rgb.red(), rgb.green(), rgb.blue(), toInt8(alphaSource.alphaF()));
}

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
    result.setAlphaF(static_cast<float>(std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0)));
    return result;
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
