#pragma once

#include "frame/cross_scroll/scroll_axis.h"

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

namespace tallyscope {

// The thumb of one axis of a CrossScroll: a rounded bar that reports hovering and, while it is
// dragged with the left button, each pointer movement along the axis.
class CrossScrollThumbWidget : public QWidget {
    Q_OBJECT

public:
    CrossScrollThumbWidget(ScrollAxis axis, QWidget* parent = nullptr);

    ScrollAxis axis() const { return m_axis; }

    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setRadius(double radius);
    double radius() const { return m_radius; }
    bool isDragging() const { return m_lastGlobal.has_value(); }

    std::function<void(bool hovered)> onHover;
    std::function<void(double delta)> onDrag;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ScrollAxis m_axis;
    QColor m_color = Qt::transparent;
    double m_radius = 0;
    // Screen coordinates: the thumb moves under the pointer while it is dragged.
    std::optional<QPointF> m_lastGlobal;
};

} // namespace tallyscope
