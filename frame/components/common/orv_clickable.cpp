/*
 * Wraps one child in a margin-free layout and turns mouse enter, leave, press and release into the
 * hover and press actions from its settings. A press is recorded only when there is a press action
 * and the left button is used. The release counts as a click only if it lands inside the area. The
 * cursor follows whether any action is set and is refreshed whenever an action changes.
 */
#include "frame/components/common/orv_clickable.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace tallyscope {

OrvClickable::OrvClickable(QWidget* child, Settings settings, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_settings(std::move(settings)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child != nullptr) {
        layout->addWidget(child);
    }
    refreshCursor();
}

OrvClickable* OrvClickable::clickable(QWidget* child, HoverAction onHover, QWidget* parent) {
    return new OrvClickable(
        child, {.onHover = std::move(onHover), .cursor = Qt::PointingHandCursor}, parent);
}

void OrvClickable::setOnPressed(PressAction action) {
    m_settings.onPressed = std::move(action);
    refreshCursor();
}

void OrvClickable::setOnHover(HoverAction action) {
    m_settings.onHover = std::move(action);
    refreshCursor();
}

void OrvClickable::refreshCursor() {
    if (isActive()) {
        setCursor(m_settings.cursor);
    } else {
        unsetCursor();
    }
}

void OrvClickable::setHovered(bool hovered) {
    // Repeated enter or leave events do not tell the hover action twice.
    if (hovered == m_hovered) {
        return;
    }
    m_hovered = hovered;
    if (m_settings.onHover) {
        m_settings.onHover(hovered);
    }
}

void OrvClickable::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QWidget::enterEvent(event);
}

void OrvClickable::leaveEvent(QEvent* event) {
    setHovered(false);
    QWidget::leaveEvent(event);
}

void OrvClickable::mousePressEvent(QMouseEvent* event) {
    // Without a press action, the press goes to the base class, which leaves it to the parent.
    if (m_settings.onPressed && event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void OrvClickable::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // Reset before the action runs, because the action may delete this widget.
    m_pressed = false;
    if (click && m_settings.onPressed) {
        event->accept();
        // The action may delete this area (a toast closing itself): keep a copy of it.
        const PressAction action = m_settings.onPressed;
        action();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace tallyscope
