/*
 * Builds the Tolvane light and dark colour schemes from fixed ARGB values and passes each through
 * a tint step that derives card and popover surfaces from the primary colour. Each public call in
 * the header forwards to one of these and builds a fresh scheme, so no state is shared between
 * calls. The tint step works through copyWith, so its output keeps the input's brightness and
 * customer theme.
 */
#include "frame/themes/orv_color_schemes.h"

#include "colors/color_extension.h"

#include <optional>

namespace tallyscope {

namespace {

// The top byte of a QRgb is alpha, so a value such as 0xDD000000 gives a partly transparent black.
QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

// The lambda captures the colour by value, so the function stays usable after the caller's local
// is gone.
OrvColorScheme::ColorFunction yielding(const QColor& color) {
    return [color] { return std::optional<QColor>(color); };
}

} // namespace

// Only light picks the light scheme; every other mode, system included, gets the dark one.
OrvColorScheme OrvColorSchemes::_schemeTolvane(OrvThemeMode mode) {
    return mode == OrvThemeMode::light ? _lightTolvane() : _darkTolvane();
}

// The card and popover colours given here are replaced by the tint step, and the returned copy
// does not carry destructiveForeground; the style sheet then falls back to primaryForeground.
OrvColorScheme OrvColorSchemes::_lightTolvane() {
    return _withPopupBackgroundTint(OrvColorScheme(
        ColorSchemeColors{
            .brightness = Brightness::light,
            .background = argb(0xFFFFFFFF),
            .foreground = argb(0xDD000000),
            .card = argb(0xFFFFFDFD),
            .cardForeground = argb(0xFF020817),
            .popover = argb(0xFFF8FAFC),
            .popoverForeground = argb(0xFF020817),
            .primary = argb(0xFF005CB2),
            .primaryForeground = argb(0xFFF8FAFC),
            .secondary = argb(0xFFF1F5F9),
            .secondaryForeground = argb(0xFF0F1729),
            .muted = argb(0xFFDCDCDC),
            .mutedForeground = argb(0xFF65748B),
            .accent = argb(0xFFED2E1C),
            .accentForeground = argb(0xFF0F1729),
            .destructive = argb(0xFFDC3545),
            .destructiveForeground = argb(0xFFF8FAFC),
            .border = argb(0xFFE1E7EF),
            .input = argb(0xFFE1E7EF),
            .ring = argb(0xFF2462EB),
            .chart1 = argb(0xFFE76E50),
            .chart2 = argb(0xFF2A9D90),
            .chart3 = argb(0xFF274754),
            .chart4 = argb(0xFFE8C468),
            .chart5 = argb(0xFFF4A462),
        },
        OrvCustomerTheme::tolvane));
}

OrvColorScheme OrvColorSchemes::_darkTolvane() {
    return _withPopupBackgroundTint(OrvColorScheme(
        ColorSchemeColors{
            .brightness = Brightness::dark,
            .background = argb(0xFF282B3A),
            .foreground = argb(0xFFF8FAFC),
            .card = argb(0xFF323949),
            .cardForeground = argb(0xFFF8FAFC),
            .popover = argb(0xFF020817),
            .popoverForeground = argb(0xFFF8FAFC),
            .primary = argb(0xFF020817),
            .primaryForeground = argb(0xFFF8FAFC),
            .secondary = argb(0xFF1F2A3D),
            .secondaryForeground = argb(0xFFF8FAFC),
            .muted = argb(0xFF1F2A3D),
            .mutedForeground = argb(0xFF94A3B8),
            .accent = argb(0xFF914137),
            .accentForeground = argb(0xFFF8FAFC),
            .destructive = argb(0xFF811D1D),
            .destructiveForeground = argb(0xFFF8FAFC),
            .border = argb(0xFF1F2A3D),
            .input = argb(0xFF1F2A3D),
            .ring = argb(0xFF1D4ED7),
            .chart1 = argb(0xFF2662D9),
            .chart2 = argb(0xFF2EB88A),
            .chart3 = argb(0xFFE88C30),
            .chart4 = argb(0xFFAF57DB),
            .chart5 = argb(0xFFE23670),
        },
        OrvCustomerTheme::tolvane));
}

// Cards and popovers get one shared surface and a foreground chosen by that surface's luminance;
// roles whose function stays empty, such as border and input on light schemes, are kept by
// copyWith.
OrvColorScheme OrvColorSchemes::_withPopupBackgroundTint(const OrvColorScheme& scheme) {
    const bool dark = scheme.brightness() == Brightness::dark;
    const QColor popup = dark ? lerpColor(scheme.primary(), scheme.background(), 0.85)
                              : _popupBackgroundFromPrimary(scheme.primary());
    const QColor popupForeground = _foregroundForSurface(popup);
    OrvColorScheme::Replacements replacements{
        .card = yielding(popup),
        .cardForeground = yielding(popupForeground),
        .popover = yielding(popup),
        .popoverForeground = yielding(popupForeground),
    };
    if (dark) {
        // Border and input take the same softened colour, as they share one value in the dark
        // Tolvane scheme.
        const QColor border = lerpColor(scheme.border(), scheme.foreground(), 0.15);
        replacements.border = yielding(border);
        replacements.input = yielding(border);
    }
    return scheme.copyWith(replacements);
}

QColor OrvColorSchemes::_popupBackgroundFromPrimary(const QColor& primary) {
    return lerpColor(primary, QColor(255, 255, 255), 0.97);
}

// The test is strict: a surface of luminance 0.6 gets the dark text 0xFF0F1729, while one of
// exactly 0.5 gets the light 0xFFF8FAFC.
QColor OrvColorSchemes::_foregroundForSurface(const QColor& surface) {
    return relativeLuminance(surface) > 0.5 ? argb(0xFF0F1729) : argb(0xFFF8FAFC);
}

} // namespace tallyscope
