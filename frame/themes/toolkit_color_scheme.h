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

    const ColorSchemeColors& colors() const { return m_colors; }
    QColor color(ColorRole role) const;

    Brightness brightness() const { return m_colors.brightness; }
    QColor background() const { return m_colors.background; }
    QColor foreground() const { return m_colors.foreground; }
    QColor card() const { return m_colors.card; }
    QColor cardForeground() const { return m_colors.cardForeground; }
    QColor popover() const { return m_colors.popover; }
    QColor popoverForeground() const { return m_colors.popoverForeground; }
    QColor primary() const { return m_colors.primary; }
    QColor primaryForeground() const { return m_colors.primaryForeground; }
    QColor secondary() const { return m_colors.secondary; }
    QColor secondaryForeground() const { return m_colors.secondaryForeground; }
    QColor muted() const { return m_colors.muted; }
    QColor mutedForeground() const { return m_colors.mutedForeground; }
    QColor accent() const { return m_colors.accent; }
    QColor accentForeground() const { return m_colors.accentForeground; }
    QColor destructive() const { return m_colors.destructive; }
    QColor destructiveForeground() const { return m_colors.destructiveForeground; }
    QColor border() const { return m_colors.border; }
    QColor input() const { return m_colors.input; }
    QColor ring() const { return m_colors.ring; }
    QColor chart1() const { return m_colors.chart1; }
    QColor chart2() const { return m_colors.chart2; }
    QColor chart3() const { return m_colors.chart3; }
    QColor chart4() const { return m_colors.chart4; }
    QColor chart5() const { return m_colors.chart5; }

private:
    ColorSchemeColors m_colors;
};

} // namespace tallyscope
