#pragma once

#include <QInputDevice>
#include <QSet>

class QAbstractScrollArea;

namespace tallyscope {

// The frame's scroll behaviour: besides the wheel and the scroll bars, a scrollable area follows
// a drag of the mouse, a finger or the trackpad. The frame's scroll views have it from the
// start; enableDragScrolling() gives it to another area.
class OrvCustomScrollBehavior {
public:
    OrvCustomScrollBehavior() = delete;

    // The pointer kinds that may scroll by dragging; a new set each call.
    static QSet<QInputDevice::DeviceType> dragDevices();

    // area's content follows a drag with the left mouse button that starts where nothing of the
    // content takes the press, once the pointer has moved the system's drag distance
    // (DragScroller). Touch reaches it as the mouse drag Qt makes of it; a trackpad's
    // two-finger scrolling arrives as wheel events, which the area handles already. Giving it
    // twice changes nothing.
    static void enableDragScrolling(QAbstractScrollArea* area);
};

} // namespace tallyscope
