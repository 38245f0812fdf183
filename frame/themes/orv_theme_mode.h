#pragma once

#include <QString>

#include <optional>

namespace tallyscope {

// Which brightness the application shows; system follows the platform.
enum class OrvThemeMode { light, dark, system };

// "light", "dark" or "system": the stored form of the mode.
QString themeModeName(OrvThemeMode mode);

// The mode of that exact name, nothing for any other text.
std::optional<OrvThemeMode> themeModeFromName(const QString& name);

// "OrvThemeMode." followed by the mode's name.
QString toString(OrvThemeMode mode);

} // namespace tallyscope
