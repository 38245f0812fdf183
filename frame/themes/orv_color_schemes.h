#pragma once

#include "frame/themes/orv_color_scheme.h"
#include "frame/themes/orv_theme_mode.h"

#include <QColor>

namespace tallyscope {

// The maker's colour schemes (customer theme Tolvane). Every request builds a new scheme.
class OrvColorSchemes {
public:
    OrvColorSchemes() = delete;

    // The light scheme for light mode, the dark scheme for dark and system.
    static OrvColorScheme schemeTolvane(OrvThemeMode mode) { return _schemeTolvane(mode); }
    static OrvColorScheme lightTolvane() { return _lightTolvane(); }
    static OrvColorScheme darkTolvane() { return _darkTolvane(); }

    // Cards and popovers take a background derived from the primary colour and a foreground
    // readable on it; dark schemes also soften border and input towards the foreground.
    static OrvColorScheme withPopupBackgroundTint(const OrvColorScheme& scheme) {
        return _withPopupBackgroundTint(scheme);
    }
    // The primary colour mixed towards white by 0.97.
    static QColor popupBackgroundFromPrimary(const QColor& primary) {
        return _popupBackgroundFromPrimary(primary);
    }
    // Dark text on a surface whose relative luminance is above 0.5, light text otherwise.
    static QColor foregroundForSurface(const QColor& surface) {
        return _foregroundForSurface(surface);
    }

private:
    static OrvColorScheme _schemeTolvane(OrvThemeMode mode);
    static OrvColorScheme _lightTolvane();
    static OrvColorScheme _darkTolvane();
    static OrvColorScheme _withPopupBackgroundTint(const OrvColorScheme& scheme);
    static QColor _popupBackgroundFromPrimary(const QColor& primary);
    static QColor _foregroundForSurface(const QColor& surface);
};

} // namespace tallyscope
