#pragma once

#include <QString>

namespace tallyscope {

// A colour as hue (degrees, 0 up to 360), saturation and lightness (0 to 1).
class HSL {
public:
    HSL(double hue, double saturation, double lightness, int alpha = 255) noexcept;

    double hue() const noexcept { return m_hue; }
    double saturation() const noexcept { return m_saturation; }
    double lightness() const noexcept { return m_lightness; }
    int alpha() const noexcept { return m_alpha; }

    // Hue, then saturation, then lightness by the total order of doubles (-0 before 0, NaN
    // after every number), then alpha; negative, zero or positive.
    int compareTo(const HSL& other) const noexcept;
    bool operator==(const HSL& other) const noexcept { return compareTo(other) == 0; }

    // "HSL(h, s, l)", each number in its shortest round-trip form, whole numbers with ".0".
    QString toString() const;
    QString toValues() const;

private:
    double m_hue;
    double m_saturation;
    double m_lightness;
    int m_alpha;
};

} // namespace tallyscope
