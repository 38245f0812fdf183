#pragma once

#include "frame/themes/orv_icon_theme_properties.h"
#include "frame/themes/orv_status_colors.h"
#include "frame/themes/orv_typography.h"
#include "frame/themes/toolkit_color_scheme.h"

#include <QColor>

#include <memory>
#include <optional>

namespace tallyscope {

class OrvColorScheme;

// Everything a component reads from its theme. A default-made theme has the Tolvane light
// scheme, the unscaled Geist type scale and the standard sizes.
struct OrvThemeData {
    std::shared_ptr<const ToolkitColorScheme> colorScheme = defaultColorScheme();
    OrvTypography typography = OrvTypography::geist();
    OrvIconThemeProperties iconTheme = {};
    double radius = 0.5;
    double scaling = 1;
    double containerPadding = 16;
    double gap = 8;
    double contentPadding = 16;
    // Success, warning, danger, info and the rest, the same in light and dark mode.
    OrvStatusColors status = {};
    // Default text and icon colours handed down; nothing means the scheme's foreground.
    std::optional<QColor> textColor = std::nullopt;
    std::optional<QColor> iconColor = std::nullopt;
    // The size icons take when they are given none; nothing means the medium size.
    std::optional<double> iconSize = std::nullopt;

    // This theme with another colour scheme.
    OrvThemeData withColorScheme(const OrvColorScheme& colorScheme) const;

    QColor effectiveTextColor() const { return textColor.value_or(colorScheme->foreground()); }
    QColor effectiveIconColor() const { return iconColor.value_or(colorScheme->foreground()); }
    double effectiveIconSize() const { return iconSize.value_or(iconTheme.medium); }

private:
    static std::shared_ptr<const ToolkitColorScheme> defaultColorScheme();
};

} // namespace tallyscope
