#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace tallyscope {

// Where a window of the given size opens when it was last at position: there, while the window
// would overlap one of the available screens (primary first); otherwise, when the screen it was
// on has gone, at the top left of the primary screen, so it never opens out of sight. With no
// screens known the position is kept.
QPointF positionOnAvailableScreen(QPointF position, QSizeF size,
                                  const QList<QRectF>& availableScreens);

} // namespace tallyscope
