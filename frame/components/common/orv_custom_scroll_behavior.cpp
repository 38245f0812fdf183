/*
 * Lists the pointer kinds allowed to drag-scroll and attaches at most one DragScroller to a scroll
 * area.
 */
#include "frame/components/common/orv_custom_scroll_behavior.h"

#include "frame/cross_scroll/drag_scroller.h"

#include <QAbstractScrollArea>

namespace tallyscope {

QSet<QInputDevice::DeviceType> OrvCustomScrollBehavior::dragDevices() {
    return {QInputDevice::DeviceType::TouchScreen, QInputDevice::DeviceType::Mouse,
            QInputDevice::DeviceType::TouchPad};
}

void OrvCustomScrollBehavior::enableDragScrolling(QAbstractScrollArea* area) {
    // DragScroller::of finds an existing scroller, so a second call adds none.
    if (area != nullptr && DragScroller::of(area) == nullptr) {
        new DragScroller(area);
    }
}

} // namespace tallyscope
