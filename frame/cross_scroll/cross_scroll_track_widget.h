#pragma once

#include "frame/cross_scroll/scroll_axis.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace tallyscope {

// The track of one axis of a CrossScroll: a strip along the axis with a fill and a border line
// on the side towards the content. It reports the pointer entering and leaving it, and a press,
// with the press position along the axis, when isOnTapScroll is set.
class CrossScrollTrackWidget : public QWidget {
    Q_OBJECT

public:
    // Space between the thumb and the track's long edges.
    static constexpr double defaultPadding = 2;
    static constexpr double borderWidth = 0.8;

    CrossScrollTrackWidget(ScrollAxis axis, QWidget* parent = nullptr);

    ScrollAxis axis() const { return m_axis; }

    void setColors(const QColor& color, const QColor& borderColor);
    QColor color() const { return m_color; }
    QColor borderColor() const { return m_borderColor; }

    bool isOnTapScroll() const { return m_isOnTapScroll; }
    void setOnTapScroll(bool on) { m_isOnTapScroll = on; }
    double padding() const { return m_padding; }
    void setPadding(double padding) { m_padding = padding; }

    std::function<void(bool hovered)> onHover;
    std::function<void(double position)> onTap;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ScrollAxis m_axis;
    QColor m_color = Qt::transparent;
    QColor m_borderColor = Qt::transparent;
    bool m_isOnTapScroll = true;
    double m_padding = defaultPadding;
};

} // namespace tallyscope
