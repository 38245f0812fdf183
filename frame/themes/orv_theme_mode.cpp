#include "frame/themes/orv_theme_mode.h"

namespace tallyscope {

QString themeModeName(OrvThemeMode mode) {
    switch (mode) {
    case OrvThemeMode::light:
        return QStringLiteral("light");
    case OrvThemeMode::dark:
        return QStringLiteral("dark");
    case OrvThemeMode::system:
        return QStringLiteral("system");
    }
    return {};
}

std::optional<OrvThemeMode> themeModeFromName(const QString& name) {
    for (auto mode : {OrvThemeMode::light, OrvThemeMode::dark, OrvThemeMode::system}) {
        if (themeModeName(mode) == name) {
            return mode;
        }
    }
    return std::nullopt;
}

QString toString(OrvThemeMode mode) {
    return QStringLiteral("OrvThemeMode.") + themeModeName(mode);
}

} // namespace tallyscope
