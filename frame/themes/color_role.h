#pragma once

#include <QList>
#include <QString>

namespace tallyscope {

// The colour roles of a colour scheme, in their fixed order.
enum class ColorRole {
    background,
    foreground,
    card,
    cardForeground,
    popover,
    popoverForeground,
    primary,
    primaryForeground,
    secondary,
    secondaryForeground,
    muted,
    mutedForeground,
    accent,
    accentForeground,
    destructive,
    destructiveForeground,
    border,
    input,
    ring,
    chart1,
    chart2,
    chart3,
    chart4,
    chart5,
};

inline constexpr int colorRoleCount = static_cast<int>(ColorRole::chart5) + 1;

// Every role in order.
QList<ColorRole> colorRoles();

// The role's field name, such as "cardForeground".
QString colorRoleName(ColorRole role);

} // namespace tallyscope
