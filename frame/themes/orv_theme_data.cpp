#include "frame/themes/orv_theme_data.h"

#include "frame/themes/orv_color_schemes.h"

namespace tallyscope {

OrvThemeData OrvThemeData::withColorScheme(const OrvColorScheme& colorScheme) const {
    OrvThemeData data = *this;
    data.colorScheme = std::make_shared<OrvColorScheme>(colorScheme);
    return data;
}

std::shared_ptr<const ToolkitColorScheme> OrvThemeData::defaultColorScheme() {
    // Schemes are immutable once made, so every default theme can share one instead of deriving
    // the light scheme's tinted colours again for each.
    static const std::shared_ptr<const ToolkitColorScheme> scheme =
        std::make_shared<const OrvColorScheme>(OrvColorSchemes::lightTolvane());
    return scheme;
}

} // namespace tallyscope
