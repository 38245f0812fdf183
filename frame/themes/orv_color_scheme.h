#pragma once

#include "frame/themes/orv_customer_theme.h"
#include "frame/themes/toolkit_color_scheme.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace tallyscope {

// A colour scheme of the frame: the toolkit's roles plus the customer theme it belongs to.
class OrvColorScheme : public ToolkitColorScheme {
public:
    // Yields a replacement colour, or nothing to keep the current one.
    using ColorFunction = std::function<std::optional<QColor>()>;

    // The roles copyWith may replace; a function left empty keeps its role.
    struct Replacements {
        ColorFunction background = {};
        ColorFunction border = {};
        ColorFunction card = {};
        ColorFunction cardForeground = {};
        ColorFunction foreground = {};
        ColorFunction input = {};
        ColorFunction muted = {};
        ColorFunction mutedForeground = {};
        ColorFunction popover = {};
        ColorFunction popoverForeground = {};
    };

    OrvColorScheme(ColorSchemeColors colors, OrvCustomerTheme customerTheme);

    OrvCustomerTheme customerTheme() const { return m_customerTheme; }

    // All roles and the brightness of any scheme; the customer theme of an OrvColorScheme, else
    // neutral. Like every copy, it leaves destructiveForeground transparent.
    static OrvColorScheme fromColorScheme(const ToolkitColorScheme& scheme);

    // A copy with the roles whose function yields a colour replaced; each given function is
    // called once. Brightness, customer theme and the other roles are kept, except
    // destructiveForeground, which a copy does not carry over.
    OrvColorScheme copyWith(const Replacements& replacements) const;

    // Diagnostic listing: customer theme, brightness, then every role but
    // destructiveForeground in order with its toHex text, one a line.
    QString toString() const;

private:
    OrvCustomerTheme m_customerTheme;
};

} // namespace tallyscope
