#include "frame/cross_scroll/cross_scroll_view.h"

#include "frame/cross_scroll/drag_scroller.h"
#include "frame/cross_scroll/focus_ring.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

namespace tallyscope {

namespace {

bool scrolls(ScrollPhysics physics) {
    return physics != ScrollPhysics::neverScrollable;
}

} // namespace

CrossScrollView::CrossScrollView(QWidget* parent)
    : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // The widgets behind the view (a scaffold's background) show through.
    viewport()->setAutoFillBackground(false);
    // The content covers the view's own border, so the focus shows over it.
    new FocusRing(this);
    // The frame's scroll behaviour: the content also follows a drag of the mouse or a finger.
    m_dragScroller = new DragScroller(this);
}

void CrossScrollView::setPhysics(ScrollPhysics horizontal, ScrollPhysics vertical) {
    m_horizontal = horizontal;
    m_vertical = vertical;
    Qt::Orientations dragged;
    dragged.setFlag(Qt::Horizontal, scrolls(horizontal));
    dragged.setFlag(Qt::Vertical, scrolls(vertical));
    m_dragScroller->setOrientations(dragged);
}

bool CrossScrollView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::LayoutRequest:
        // QScrollArea measures its content on both, and measuring polishes the whole content:
        // a page being made ready out of sight would be polished all at once.
        if (!isVisible()) {
            m_measureOnShow = true;
            return QAbstractScrollArea::event(event);
        }
        break;
    case QEvent::Show:
        if (m_measureOnShow) {
            m_measureOnShow = false;
            QEvent request(QEvent::LayoutRequest);
            QScrollArea::event(&request);
        }
        break;
    default:
        break;
    }
    return QScrollArea::event(event);
}

void CrossScrollView::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // Qt turns a vertical wheel into horizontal scrolling with Alt held.
    const bool horizontal =
        std::abs(delta.x()) > std::abs(delta.y()) || (event->modifiers() & Qt::AltModifier);
    if (!scrolls(horizontal ? m_horizontal : m_vertical)) {
        event->ignore();
        return;
    }
    QScrollArea::wheelEvent(event);
}

void CrossScrollView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!scrolls(m_horizontal)) {
            event->ignore();
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!scrolls(m_vertical)) {
            event->ignore();
            return;
        }
        break;
    default:
        break;
    }
    QScrollArea::keyPressEvent(event);
}

} // namespace tallyscope
