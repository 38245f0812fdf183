#pragma once

#include "frame/themes/orv_theme_data.h"

#include <QPalette>
#include <QString>

namespace tallyscope {

// How a theme looks on Qt's widgets: the palette every widget below the themed scope inherits
// (what custom painting and Qt's own drawing read) and one style sheet for the base look.
// OrvTheme::apply puts both on a scope.

// The colour scheme in palette roles: window and base are the background, text the foreground,
// highlight the primary colour, tool tips the popover colours; disabled texts are muted.
QPalette themePalette(const OrvThemeData& theme);

// The style sheet of the base look: the type scale's family and base size, selection colours,
// windows, scroll areas, line edits, item views, tool tips, buttons, cards and the scaffold (its
// background and divider lines). Font sizes are the type scale's logical pixels turned into
// points at logicalDpi (so fractions survive); corner radii and paddings are scaled by the
// theme's scaling.
QString themeStyleSheet(const OrvThemeData& theme, double logicalDpi);

} // namespace tallyscope
