#pragma once

#include <QWidget>

#include <functional>

namespace tallyscope {

// A clickable area around a child: a press action (run on a click: press and release inside the
// area with the left button), a hover action (told when the pointer enters and leaves the area,
// the child included) and a cursor. The area reacts only when it has at least one action.
// Pointer events reach the child first; what the child leaves unhandled reaches the area.
class OrvClickable : public QWidget {
    Q_OBJECT

public:
    using PressAction = std::function<void()>;
    using HoverAction = std::function<void(bool hovered)>;

    struct Settings {
        PressAction onPressed = {};
        HoverAction onHover = {};
        Qt::CursorShape cursor = Qt::ArrowCursor;
    };

    OrvClickable(QWidget* child, Settings settings, QWidget* parent = nullptr);

    // A clickable area with the hand cursor that only reports hovering.
    static OrvClickable* clickable(QWidget* child, HoverAction onHover, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    bool isActive() const { return m_settings.onPressed || m_settings.onHover; }
    bool isHovered() const { return m_hovered; }

    void setOnPressed(PressAction action);
    void setOnHover(HoverAction action);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refreshCursor();
    void setHovered(bool hovered);

    QWidget* m_child;
    Settings m_settings;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace tallyscope
