/*
 * Paints one flat colour and accepts every press, release, double click and wheel event, so none
 * reaches the widgets behind it. A left press also runs onTap when one is set.
 */
#include "frame/components/overlay/modal_barrier.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace tallyscope {

ModalBarrier::ModalBarrier(QWidget* parent)
    : QWidget(parent) {
    // Hover and cursor changes below must not show through either.
    setAttribute(Qt::WA_Hover);
    // With tracking on, moves arrive here even while no button is held.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
}

void ModalBarrier::setColor(const QColor& color) {
    // An unchanged colour skips the repaint.
    if (color == m_color) {
        return;
    }
    m_color = color;
    update();
}

void ModalBarrier::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), m_color);
}

void ModalBarrier::mousePressEvent(QMouseEvent* event) {
    // Every button's press is accepted, but only a left press taps.
    event->accept();
    if (event->button() == Qt::LeftButton && onTap) {
        onTap();
    }
}

void ModalBarrier::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void ModalBarrier::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void ModalBarrier::wheelEvent(QWheelEvent* event) {
    event->accept();
}

} // namespace tallyscope
