#pragma once

#include <QString>

namespace tallyscope {

// How an OrvButton looks, in the frame's fixed order.
enum class OrvButtonMode {
    warning,
    card,
    destructive,
    circle,
    filled,
    text,
    ghost,
    icon,
    link,
    danger,
    success,
    outline,
    primary,
    outlineCircle,
    secondary,
    flat,
    confirm,
};

inline constexpr int orvButtonModeCount = static_cast<int>(OrvButtonMode::confirm) + 1;

// The mode's name, such as "outlineCircle".
QString orvButtonModeName(OrvButtonMode mode);

} // namespace tallyscope
