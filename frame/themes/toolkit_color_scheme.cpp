#include "frame/themes/toolkit_color_scheme.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace tallyscope {

namespace {

constexpr std::array<QColor ColorSchemeColors::*, colorRoleCount> roleMembers = {
    &ColorSchemeColors::background,  &ColorSchemeColors::foreground,
    &ColorSchemeColors::card,        &ColorSchemeColors::cardForeground,
    &ColorSchemeColors::popover,     &ColorSchemeColors::popoverForeground,
    &ColorSchemeColors::primary,     &ColorSchemeColors::primaryForeground,
    &ColorSchemeColors::secondary,   &ColorSchemeColors::secondaryForeground,
    &ColorSchemeColors::muted,       &ColorSchemeColors::mutedForeground,
    &ColorSchemeColors::accent,      &ColorSchemeColors::accentForeground,
    &ColorSchemeColors::destructive, &ColorSchemeColors::destructiveForeground,
    &ColorSchemeColors::border,      &ColorSchemeColors::input,
    &ColorSchemeColors::ring,        &ColorSchemeColors::chart1,
    &ColorSchemeColors::chart2,      &ColorSchemeColors::chart3,
    &ColorSchemeColors::chart4,      &ColorSchemeColors::chart5,
};

} // namespace

ToolkitColorScheme::ToolkitColorScheme(ColorSchemeColors colors)
    : m_colors(std::move(colors)) {
    if (!m_colors.destructiveForeground.isValid()) {
        m_colors.destructiveForeground = QColor(0, 0, 0, 0);
    }
    for (ColorRole role : colorRoles()) {
        if (role != ColorRole::destructiveForeground && !color(role).isValid()) {
            throw std::invalid_argument("colour scheme without a colour for " +
                                        colorRoleName(role).toStdString());
        }
    }
}

ToolkitColorScheme::~ToolkitColorScheme() = default;

QColor ToolkitColorScheme::color(ColorRole role) const {
    return m_colors.*roleMembers[static_cast<int>(role)];
}

} // namespace tallyscope
