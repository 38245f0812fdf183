#pragma once

namespace tallyscope {

// The icon sizes of the theme, in logical pixels.
struct OrvIconThemeProperties {
    double x4Small = 4;
    double x3Small = 6;
    double x2Small = 8;
    double xSmall = 10;
    double small = 12;
    double medium = 16;
    double large = 20;
    double xLarge = 24;
    double x2Large = 32;
    double x3Large = 40;
    double x4Large = 48;

    bool operator==(const OrvIconThemeProperties&) const = default;
};

} // namespace tallyscope
