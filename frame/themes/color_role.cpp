/*
 * Lists the colour roles and names them by their position in ColorRole.
 */
#include "frame/themes/color_role.h"

#include <array>

namespace tallyscope {

QList<ColorRole> colorRoles() {
    QList<ColorRole> roles;
    roles.reserve(colorRoleCount);
    // Casting 0 through colorRoleCount - 1 yields every role because the enumerators are
    // consecutive from zero.
    for (int i = 0; i < colorRoleCount; ++i) {
        roles.append(static_cast<ColorRole>(i));
    }
    return roles;
}

QString colorRoleName(ColorRole role) {
    // Entries sit at their role's index, so an enumerator added or moved needs the same change
    // here.
    static constexpr std::array<const char*, colorRoleCount> names = {
        "background",  "foreground",
        "card",        "cardForeground",
        "popover",     "popoverForeground",
        "primary",     "primaryForeground",
        "secondary",   "secondaryForeground",
        "muted",       "mutedForeground",
        "accent",      "accentForeground",
        "destructive", "destructiveForeground",
        "border",      "input",
        "ring",        "chart1",
        "chart2",      "chart3",
        "chart4",      "chart5",
    };
    return QString::fromLatin1(names[static_cast<int>(role)]);
}

} // namespace tallyscope
