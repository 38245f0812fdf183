#pragma once

#include "frame/themes/brightness.h"

#include <QColor>

namespace tallyscope {

// The settings of a colour scheme, in role order, for designated initialisation. Every colour
// but destructiveForeground must be given; the scheme's constructor checks that.
struct ColorSchemeColors {
    Brightness brightness = Brightness::light;
    QColor background = {};
    QColor foreground = {};
    QColor card = {};
    QColor cardForeground = {};
    QColor popover = {};
    QColor popoverForeground = {};
    QColor primary = {};
    QColor primaryForeground = {};
    QColor secondary = {};
    QColor secondaryForeground = {};
    QColor muted = {};
    QColor mutedForeground = {};
    QColor accent = {};
    QColor accentForeground = {};
    QColor destructive = {};
    QColor destructiveForeground = QColor(0, 0, 0, 0);
    QColor border = {};
    QColor input = {};
    QColor ring = {};
    QColor chart1 = {};
    QColor chart2 = {};
    QColor chart3 = {};
    QColor chart4 = {};
    QColor chart5 = {};

    bool operator==(const ColorSchemeColors&) const = default;
};

} // namespace tallyscope
