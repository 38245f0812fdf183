#pragma once

#include "frame/themes/orv_theme_data.h"
#include "frame/themes/orv_typography.h"

#include <QList>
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

// The corner radius of controls (buttons, fields, pop-ups) in pixels, for widgets that paint a
// shape the style sheet does not.
int themeControlRadius(const OrvThemeData& theme);

// The dynamic property through which a widget takes styles of the type scale: the "text styles"
// section matches each word of it, so "large bold" merges both.
inline constexpr const char* textStyleProperty = "orvTextStyle";
// The value of that property for the styles, in order.
QString textStyleNames(const QList<OrvTypography::Style>& styles);

} // namespace tallyscope
