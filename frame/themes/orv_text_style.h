#pragma once

#include <QFont>
#include <QString>

#include <optional>

namespace tallyscope {

// A partial text style: only the settings that are present change the style it is merged into.
// Sizes are logical pixels, weights on the scale 100 to 900.
struct OrvTextStyle {
    std::optional<double> fontSize = std::nullopt;
    std::optional<int> fontWeight = std::nullopt;
    std::optional<bool> italic = std::nullopt;
    std::optional<QString> fontFamily = std::nullopt;

    // This style with every setting that `other` has replaced by other's.
    OrvTextStyle merge(const OrvTextStyle& other) const;

    // The size multiplied by the factor; a style without a size stays as it is.
    OrvTextStyle scaled(double factor) const;

    // The base font with this style's settings; the size becomes points at the given logical
    // resolution (dots per inch), so fractional pixel sizes survive.
    QFont toFont(const QFont& base, double logicalDpi) const;

    bool operator==(const OrvTextStyle&) const = default;
};

} // namespace tallyscope
