#pragma once

#include <QMargins>

namespace tallyscope {

// How the user may scroll an axis. neverScrollable ignores the wheel and the keyboard on that
// axis (a controller still moves it); the two others let both through, and a Qt scroll bar keeps
// its offset in range by itself, which is what range maintaining asks for.
enum class ScrollPhysics { alwaysScrollable, neverScrollable, rangeMaintaining };

// The scroll physics of one axis and the inset around the content.
struct CrossScrollDesign {
    QMargins padding = {};
    ScrollPhysics physics = ScrollPhysics::alwaysScrollable;
};

} // namespace tallyscope
