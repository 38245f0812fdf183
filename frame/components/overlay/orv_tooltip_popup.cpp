/*
 * A frameless tool-tip window holding one unwrapped label; it lets the mouse pass through and
 * never takes focus. showAbove sets its margins from the theme's scaling and centres it above the
 * anchor. When there is no room above, it goes below the anchor instead, and it slides sideways to
 * stay inside the screen's available area.
 */
#include "frame/components/overlay/orv_tooltip_popup.h"

#include "frame/components/display/orv_text.h"
#include "frame/themes/orv_theme.h"

#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tallyscope {

OrvTooltipPopup::OrvTooltipPopup(QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint)
    , m_label(new OrvText) {
    setAttribute(Qt::WA_WindowPropagation);
    // Pointer events over the popup fall through to whatever is behind it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::NoFocus);
    m_label->setWordWrap(false);
    (new QVBoxLayout(this))->addWidget(m_label);
}

void OrvTooltipPopup::showAbove(QWidget* anchor) {
    ensurePolished();
    const OrvThemeData theme = OrvTheme::of(parentWidget());
    // For example, scaling 1.5 gives margins of 18 px at the sides and 9 px at the top and bottom.
    const int x = static_cast<int>(std::lround(12 * theme.scaling));
    const int y = static_cast<int>(std::lround(6 * theme.scaling));
    layout()->setContentsMargins(x, y, x, y);
    // Sized after the margins are set, so the width and height used below are current.
    adjustSize();

    const QPoint topCentre = anchor->mapToGlobal(QPoint(anchor->width() / 2, 0));
    QPoint place(topCentre.x() - width() / 2, topCentre.y() - height());
    if (const QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // With no room above, the top of the popup goes to the anchor's bottom edge.
        if (place.y() < available.top()) {
            place.setY(anchor->mapToGlobal(QPoint(0, anchor->height())).y());
        }
        // The max keeps the range valid when the popup is wider than the area, pinning it to the
        // left edge. For example, an area from 0 to 1919 and a width of 200 keep x between 0 and
        // 1720.
        place.setX(std::clamp(place.x(), available.left(),
                              std::max(available.left(), available.right() + 1 - width())));
    }
    move(place);
    show();
}

} // namespace tallyscope
