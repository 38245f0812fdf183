#include "frame/cross_scroll/drag_scroller.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

namespace tallyscope {

DragScroller::DragScroller(QAbstractScrollArea* area)
    : QObject(area)
    , m_area(area)
    , m_viewport(area->viewport()) {
    setObjectName(QStringLiteral("dragScroller"));
    m_viewport->installEventFilter(this);
}

DragScroller::~DragScroller() {
    end();
}

DragScroller* DragScroller::of(const QAbstractScrollArea* area) {
    return area == nullptr ? nullptr
                           : area->findChild<DragScroller*>(QString(), Qt::FindDirectChildrenOnly);
}

void DragScroller::setOrientations(Qt::Orientations orientations) {
    m_orientations = orientations;
}

bool DragScroller::canScroll() const {
    const auto scrolls = [](const QScrollBar* bar) { return bar->maximum() > bar->minimum(); };
    return ((m_orientations & Qt::Horizontal) && scrolls(m_area->horizontalScrollBar())) ||
           ((m_orientations & Qt::Vertical) && scrolls(m_area->verticalScrollBar()));
}

bool DragScroller::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (m_pressed && (type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
        // While the button is held Qt sends the pointer's events to the widget pressed on,
        // whatever lies under it now; they come here first, as the application's filter. Until
        // the drag starts they go on: a widget that acts on the release alone (a legend entry, a
        // chart's bar) still gets its click.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonRelease && mouse->button() != Qt::LeftButton) {
            return false;
        }
        const bool dragged = m_dragging;
        if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
            move(mouse->globalPosition());
            return m_dragging;
        }
        end();
        return dragged;
    }
    if (watched != m_viewport) {
        return false;
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // Presses reach the viewport only where nothing of the content took them.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_pressed || mouse->button() != Qt::LeftButton || mouse->buttons() != Qt::LeftButton ||
            !canScroll()) {
            return false;
        }
        press(mouse->globalPosition());
        mouse->accept();
        return true;
    }
    if (type == QEvent::Hide) {
        end();
    }
    return false;
}

void DragScroller::press(QPointF globalPosition) {
    m_pressed = true;
    m_dragging = false;
    m_pressedAt = globalPosition;
    m_offsetAtPress = {m_area->horizontalScrollBar()->value(),
                       m_area->verticalScrollBar()->value()};
    // Until the button is let go, wherever the pointer goes.
    qApp->installEventFilter(this);
}

void DragScroller::move(QPointF globalPosition) {
    const QPoint moved = (globalPosition - m_pressedAt).toPoint();
    if (!m_dragging) {
        if (moved.manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        m_dragging = true;
        QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
    }
    if (m_orientations & Qt::Horizontal) {
        m_area->horizontalScrollBar()->setValue(m_offsetAtPress.x() - moved.x());
    }
    if (m_orientations & Qt::Vertical) {
        m_area->verticalScrollBar()->setValue(m_offsetAtPress.y() - moved.y());
    }
}

void DragScroller::end() {
    if (!m_pressed) {
        return;
    }
    qApp->removeEventFilter(this);
    if (m_dragging) {
        QGuiApplication::restoreOverrideCursor();
    }
    m_pressed = false;
    m_dragging = false;
}

} // namespace tallyscope
