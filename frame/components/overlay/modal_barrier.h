#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace tallyscope {

// A layer in one colour that takes every pointer event over it, so nothing below can be clicked,
// and calls onTap when it is pressed.
class ModalBarrier : public QWidget {
    Q_OBJECT

public:
    explicit ModalBarrier(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }

    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QColor m_color = Qt::transparent;
};

} // namespace tallyscope
