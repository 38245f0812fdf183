/*
 * Maps a mode to its name through a table kept in enum order and sized by orvButtonModeCount; at()
 * throws std::out_of_range for a value outside it.
 */
#include "frame/components/control/orv_button_mode.h"

#include <array>

namespace tallyscope {

QString orvButtonModeName(OrvButtonMode mode) {
    static constexpr std::array<const char*, orvButtonModeCount> names = {
        "warning", "card",          "destructive", "circle", "filled",  "text",
        "ghost",   "icon",          "link",        "danger", "success", "outline",
        "primary", "outlineCircle", "secondary",   "flat",   "confirm"};
    return QString::fromLatin1(names.at(static_cast<std::size_t>(mode)));
}

} // namespace tallyscope
