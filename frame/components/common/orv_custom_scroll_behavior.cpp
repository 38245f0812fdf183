#include "frame/components/common/orv_custom_scroll_behavior.h"

#include <QAbstractScrollArea>
#include <QScroller>
#include <QScrollerProperties>

namespace tallyscope {

QSet<QInputDevice::DeviceType> OrvCustomScrollBehavior::dragDevices() {
    return {QInputDevice::DeviceType::TouchScreen, QInputDevice::DeviceType::Mouse,
            QInputDevice::DeviceType::TouchPad};
}

void OrvCustomScrollBehavior::enableDragScrolling(QAbstractScrollArea* area) {
    if (area == nullptr) {
        return;
    }
    QWidget* viewport = area->viewport();
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    QScrollerProperties properties = QScroller::scroller(viewport)->scrollerProperties();
    // A desktop area stops at its ends instead of springing past them.
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    QScroller::scroller(viewport)->setScrollerProperties(properties);
}

} // namespace tallyscope
