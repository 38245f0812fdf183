/*
 * Paints one axis's thumb and turns pointer input on it into callbacks. Hovering reports through
 * onHover. A left press starts a drag, and each later move with the button held reports the
 * movement along the axis through onDrag. The release ends the drag. The owner moves and sizes the
 * widget; this one only paints it and reports.
 */
#include "frame/cross_scroll/cross_scroll_thumb_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tallyscope {

CrossScrollThumbWidget::CrossScrollThumbWidget(ScrollAxis axis, QWidget* parent)
    : QWidget(parent)
    , m_axis(axis) {
    setCursor(Qt::PointingHandCursor);
}

void CrossScrollThumbWidget::setColor(const QColor& color) {
    // Setting an equal colour or radius schedules no repaint.
    if (color == m_color) {
        return;
    }
    m_color = color;
    update();
}

void CrossScrollThumbWidget::setRadius(double radius) {
    if (radius == m_radius) {
        return;
    }
    m_radius = radius;
    update();
}

void CrossScrollThumbWidget::paintEvent(QPaintEvent*) {
    // A fully transparent thumb paints nothing at all.
    if (m_color.alpha() == 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // The radius is held to half the shorter side, so a large radius gives round ends instead of a
    // broken path.
    const double r = std::min({m_radius, box.width() / 2, box.height() / 2});
    QPainterPath path;
    path.addRoundedRect(box, r, r);
    painter.fillPath(path, m_color);
}

void CrossScrollThumbWidget::enterEvent(QEnterEvent* event) {
    if (onHover) {
        onHover(true);
    }
    QWidget::enterEvent(event);
}

void CrossScrollThumbWidget::leaveEvent(QEvent* event) {
    if (onHover) {
        onHover(false);
    }
    QWidget::leaveEvent(event);
}

void CrossScrollThumbWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // Screen coordinates keep the deltas right even though the thumb moves under the pointer as
    // the content follows.
    m_lastGlobal = event->globalPosition();
}

void CrossScrollThumbWidget::mouseMoveEvent(QMouseEvent* event) {
    // Moves are passed on when no press began on this thumb or when the left button is no longer
    // held.
    if (!m_lastGlobal || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const QPointF now = event->globalPosition();
    const QPointF moved = now - *m_lastGlobal;
    // The last position is replaced on each move, so every delta is the step since the previous
    // move, not since the press.
    m_lastGlobal = now;
    const double delta = m_axis == ScrollAxis::vertical ? moved.y() : moved.x();
    if (delta != 0 && onDrag) {
        onDrag(delta);
    }
}

void CrossScrollThumbWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Clearing the position ends the drag, and isDragging turns false.
        m_lastGlobal.reset();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace tallyscope
