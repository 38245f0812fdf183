#include "frame/themes/orv_text_style.h"

#include <QStringList>

namespace tallyscope {

OrvTextStyle OrvTextStyle::merge(const OrvTextStyle& other) const {
    OrvTextStyle result = *this;
    if (other.fontSize) {
        result.fontSize = other.fontSize;
    }
    if (other.fontWeight) {
        result.fontWeight = other.fontWeight;
    }
    if (other.italic) {
        result.italic = other.italic;
    }
    if (other.fontFamily) {
        result.fontFamily = other.fontFamily;
    }
    return result;
}

OrvTextStyle OrvTextStyle::scaled(double factor) const {
    OrvTextStyle result = *this;
    if (result.fontSize) {
        result.fontSize = *result.fontSize * factor;
    }
    return result;
}

QFont OrvTextStyle::toFont(const QFont& base, double logicalDpi) const {
    QFont font = base;
    if (fontFamily) {
        font.setFamilies(QStringList{*fontFamily});
    }
    if (fontSize && *fontSize > 0 && logicalDpi > 0) {
        font.setPointSizeF(*fontSize * 72.0 / logicalDpi);
    }
    if (fontWeight) {
        font.setWeight(static_cast<QFont::Weight>(qBound(1, *fontWeight, 1000)));
    }
    if (italic) {
        font.setItalic(*italic);
    }
    return font;
}

} // namespace tallyscope
