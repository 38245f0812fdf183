#pragma once

#include "frame/themes/color_role.h"
#include "frame/themes/color_scheme_colors.h"

namespace tallyscope {

// The toolkit-level colour scheme: a brightness and one colour per role.
class ToolkitColorScheme {
public:
    // Throws std::invalid_argument naming the first required role left without a colour.
    explicit ToolkitColorScheme(ColorSchemeColors colors);
    virtual ~ToolkitColorScheme();
    ToolkitColorScheme(const ToolkitColorScheme&) = default;
    ToolkitColorScheme& operator=(const ToolkitColorScheme&) = default;

    const ColorSchemeColors& colors() const { return _colors; }
    QColor color(ColorRole role) const;

    Brightness brightness() const { return _colors.brightness; }
    QColor background() const { return _colors.background; }
    QColor foreground() const { return _colors.foreground; }
    QColor card() const { return _colors.card; }
    QColor cardForeground() const { return _colors.cardForeground; }
    QColor popover() const { return _colors.popover; }
    QColor popoverForeground() const { return _colors.popoverForeground; }
    QColor primary() const { return _colors.primary; }
    QColor primaryForeground() const { return _colors.primaryForeground; }
    QColor secondary() const { return _colors.secondary; }
    QColor secondaryForeground() const { return _colors.secondaryForeground; }
    QColor muted() const { return _colors.muted; }
    QColor mutedForeground() const { return _colors.mutedForeground; }
    QColor accent() const { return _colors.accent; }
    QColor accentForeground() const { return _colors.accentForeground; }
    QColor destructive() const { return _colors.destructive; }
    QColor destructiveForeground() const { return _colors.destructiveForeground; }
    QColor border() const { return _colors.border; }
    QColor input() const { return _colors.input; }
    QColor ring() const { return _colors.ring; }
    QColor chart1() const { return _colors.chart1; }
    QColor chart2() const { return _colors.chart2; }
    QColor chart3() const { return _colors.chart3; }
    QColor chart4() const { return _colors.chart4; }
    QColor chart5() const { return _colors.chart5; }

private:
    ColorSchemeColors _colors;
};

} // namespace tallyscope
