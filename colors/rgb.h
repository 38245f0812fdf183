#pragma once

#include <QString>

namespace tallyscope {

// A colour as whole-number channels. The stored channels may lie outside 0 to 255; the getters
// clamp them.
class RGB {
public:
    RGB(int red, int green, int blue, int alpha = 255) noexcept;

    int red() const noexcept;
    int green() const noexcept;
    int blue() const noexcept;
    int alpha() const noexcept { return m_alpha; }

    // Red, then green, then blue (each clamped), then alpha; negative, zero or positive.
    int compareTo(const RGB& other) const noexcept;
    bool operator==(const RGB& other) const noexcept { return compareTo(other) == 0; }

    // "RGB(r, g, b)" with the clamped channels.
    QString toString() const;
    // "r, g, b" with the clamped channels.
    QString toValues() const;

private:
    int m_red;
    int m_green;
    int m_blue;
    int m_alpha;
};

} // namespace tallyscope
