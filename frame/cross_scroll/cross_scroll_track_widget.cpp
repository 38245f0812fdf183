/*
 * Paints one axis's track and reports the pointer on it. The owner gives it its colours and
 * padding and reads onHover and onTap. A left press reports its position along the axis only while
 * tap scrolling is on; otherwise the press is still accepted and nothing scrolls.
 */
#include "frame/cross_scroll/cross_scroll_track_widget.h"

#include <QMouseEvent>
#include <QPainter>

namespace tallyscope {

CrossScrollTrackWidget::CrossScrollTrackWidget(ScrollAxis axis, QWidget* parent)
    : QWidget(parent)
    , m_axis(axis) {
    setCursor(Qt::PointingHandCursor);
    // Mouse move events arrive even when no button is held.
    setMouseTracking(true);
}

void CrossScrollTrackWidget::setColors(const QColor& color, const QColor& borderColor) {
    if (color == m_color && borderColor == m_borderColor) {
        return;
    }
    m_color = color;
    m_borderColor = borderColor;
    update();
}

void CrossScrollTrackWidget::paintEvent(QPaintEvent*) {
    // With both colours transparent, no painter is made.
    if (m_color.alpha() == 0 && m_borderColor.alpha() == 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill covers the whole rect, and the border is then drawn over its first borderWidth
    // pixels.
    painter.fillRect(rect(), m_color);
    // The border faces the content: left of a vertical track, above a horizontal one.
    const QRectF border = m_axis == ScrollAxis::vertical ? QRectF(0, 0, borderWidth, height())
                                                         : QRectF(0, 0, width(), borderWidth);
    painter.fillRect(border, m_borderColor);
}

void CrossScrollTrackWidget::enterEvent(QEnterEvent* event) {
    if (onHover) {
        onHover(true);
    }
    QWidget::enterEvent(event);
}

void CrossScrollTrackWidget::leaveEvent(QEvent* event) {
    if (onHover) {
        onHover(false);
    }
    QWidget::leaveEvent(event);
}

void CrossScrollTrackWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // The press is accepted even with tap scrolling off, so it does not reach the widgets below.
    if (m_isOnTapScroll && onTap) {
        const QPointF at = event->position();
        onTap(m_axis == ScrollAxis::vertical ? at.y() : at.x());
    }
}

} // namespace tallyscope
