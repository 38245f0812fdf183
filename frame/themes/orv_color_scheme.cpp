/*
 * Extends ToolkitColorScheme with a customer theme and derives new OrvColorSchemes from existing
 * ones: by conversion from any toolkit scheme, or by copying with some surface roles replaced.
 * Both paths build from copiedColors, so neither carries a source's destructiveForeground.
 * toString lists customer theme, brightness and every other role as hex text.
 */
#include "frame/themes/orv_color_scheme.h"

#include "colors/color_extension.h"

#include <utility>

namespace tallyscope {

namespace {

// The colours of a scheme as a copy holds them: destructiveForeground back at its default.
ColorSchemeColors copiedColors(const ToolkitColorScheme& scheme) {
    ColorSchemeColors colors = scheme.colors();
    // Replaces any value the source set: a source whose destructiveForeground is red leaves
    // QColor(0, 0, 0, 0) here.
    colors.destructiveForeground = ColorSchemeColors{}.destructiveForeground;
    return colors;
}

void replace(QColor& role, const OrvColorScheme::ColorFunction& function) {
    // An absent function and one returning std::nullopt both keep the role's current colour.
    if (!function) {
        return;
    }
    if (std::optional<QColor> color = function()) {
        role = *color;
    }
}

} // namespace

OrvColorScheme::OrvColorScheme(ColorSchemeColors colors, OrvCustomerTheme customerTheme)
    : ToolkitColorScheme(std::move(colors))
    , m_customerTheme(customerTheme) {}

OrvColorScheme OrvColorScheme::fromColorScheme(const ToolkitColorScheme& scheme) {
    // A scheme that is not an OrvColorScheme gets the neutral customer theme.
    const auto* orv = dynamic_cast<const OrvColorScheme*>(&scheme);
    return OrvColorScheme(copiedColors(scheme),
                          orv != nullptr ? orv->customerTheme() : OrvCustomerTheme::neutral);
}

OrvColorScheme OrvColorScheme::copyWith(const Replacements& replacements) const {
    ColorSchemeColors colors = copiedColors(*this);
    // Only these ten roles can be replaced; the rest, such as primary and the chart roles, are
    // always copied.
    replace(colors.background, replacements.background);
    replace(colors.border, replacements.border);
    replace(colors.card, replacements.card);
    replace(colors.cardForeground, replacements.cardForeground);
    replace(colors.foreground, replacements.foreground);
    replace(colors.input, replacements.input);
    replace(colors.muted, replacements.muted);
    replace(colors.mutedForeground, replacements.mutedForeground);
    replace(colors.popover, replacements.popover);
    replace(colors.popoverForeground, replacements.popoverForeground);
    return OrvColorScheme(std::move(colors), m_customerTheme);
}

QString OrvColorScheme::toString() const {
    QString text = QStringLiteral("OrvColorScheme(\n");
    text += QStringLiteral("  customerTheme: ") + tallyscope::toString(m_customerTheme) +
            QLatin1Char('\n');
    text +=
        QStringLiteral("  brightness: ") + tallyscope::toString(brightness()) + QLatin1Char('\n');
    for (ColorRole role : colorRoles()) {
        if (role == ColorRole::destructiveForeground) {
            continue;
        }
        text += QStringLiteral("  ") + colorRoleName(role) + QStringLiteral(": ") +
                toHex(color(role)) + QLatin1Char('\n');
    }
    text += QLatin1Char(')');
    return text;
}

} // namespace tallyscope
