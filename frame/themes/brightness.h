#pragma once

#include <QString>

namespace tallyscope {

// Whether a colour scheme is meant for light or for dark surroundings.
enum class Brightness { light, dark };

// "Brightness.light" or "Brightness.dark".
inline QString toString(Brightness brightness) {
    return brightness == Brightness::dark ? QStringLiteral("Brightness.dark")
                                          : QStringLiteral("Brightness.light");
}

} // namespace tallyscope
