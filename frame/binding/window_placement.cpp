#include "frame/binding/window_placement.h"

#include <algorithm>

namespace tallyscope {

QPointF positionOnAvailableScreen(QPointF position, QSizeF size,
                                  const QList<QRectF>& availableScreens) {
    if (availableScreens.isEmpty()) {
        return position;
    }
    // A window without area still has a place on the screen.
    const QRectF window(position, size.expandedTo(QSizeF(1, 1)));
    const bool visible =
        std::any_of(availableScreens.begin(), availableScreens.end(),
                    [&](const QRectF& screen) { return screen.intersects(window); });
    return visible ? position : availableScreens.first().topLeft();
}

} // namespace tallyscope
