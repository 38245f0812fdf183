#pragma once

#include "frame/themes/orv_theme_data.h"

#include <memory>

class QWidget;

namespace tallyscope {

// The theme of a place in the widget tree: the data of the nearest provided OrvThemeHolder above
// it. Widgets get the look itself as a QPalette and a style sheet (see apply); they read the data
// for what those do not carry (sizes, the type scale, chart colours), when they paint or when Qt
// tells them about a PaletteChange or StyleChange.
class OrvTheme {
public:
    OrvTheme() = delete;

    // The theme of the nearest holder above context; nothing when no holder is provided there.
    static std::shared_ptr<const OrvThemeData> maybeOf(const QWidget* context);
    // The nearest theme, or a default theme when there is none.
    static OrvThemeData of(const QWidget* context);

    // Gives scope and everything below it the theme at once: the holder that serves scope (scope
    // itself when it is the holder's provider, else the nearest one above) takes the data first,
    // then scope gets the palette and the style sheet made from it, and Qt sends PaletteChange
    // and StyleChange down the subtree. Throws OrvProviderNotFoundException, changing nothing,
    // when no holder serves scope.
    static void apply(QWidget* scope, OrvThemeData data);
};

} // namespace tallyscope
