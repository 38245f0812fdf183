/*
 * Tracks left presses on watched widgets so a chart can drop the second press of a double-click
 * and report the first click's key instead. Each new press clears the pending click and records
 * whether it is a double-click. The chart's click() then stores a key only on a plain press.
 */
#include "widgets/charts/double_click_gesture.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <utility>

namespace tallyscope {

DoubleClickGesture::DoubleClickGesture(QObject* parent)
    : QObject(parent) {}

void DoubleClickGesture::watch(QWidget* widget) {
    widget->installEventFilter(this);
}

bool DoubleClickGesture::click(const QString& key) {
    if (m_secondPress) {
        return false;
    }
    m_clicked = key;
    return true;
}

bool DoubleClickGesture::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) {
        return QObject::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton &&
        (type != m_lastType || mouse->timestamp() != m_lastTimestamp)) {
        m_lastType = type;
        m_lastTimestamp = mouse->timestamp();
        m_secondPress = type == QEvent::MouseButtonDblClick;
        // A receiver may open a page over the chart; it gets its own copy of the key.
        const std::optional<QString> first = std::exchange(m_clicked, std::nullopt);
        // Fires only when the press before it produced a click; a double-click that began on empty
        // space emits nothing.
        if (m_secondPress && first) {
            Q_EMIT doubleClicked(*first);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tallyscope
