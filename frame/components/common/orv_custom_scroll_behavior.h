#pragma once

#include <QInputDevice>
#include <QSet>

class QAbstractScrollArea;

namespace tallyscope {

// The frame's scroll behaviour: besides the wheel and the scroll bars, a scrollable area follows
// a drag of the mouse, a finger or the trackpad. Scroll containers hand their areas to
// enableDragScrolling().
class OrvCustomScrollBehavior {
public:
    OrvCustomScrollBehavior() = delete;

    // The pointer kinds that may scroll by dragging; a new set each call.
    static QSet<QInputDevice::DeviceType> dragDevices();

    // area's content follows a drag with the left mouse button, flicks on with the speed of the
    // drag, and is held at its ends. Touch reaches it as the mouse drag Qt makes of it; a
    // trackpad's two-finger scrolling arrives as wheel events, which the area handles already.
    static void enableDragScrolling(QAbstractScrollArea* area);
};

} // namespace tallyscope
