/*
 * Draws a keyboard-focus ring over its parent. It filters the parent's events, so it follows the
 * parent's size and shows or hides as the parent gains or loses focus. The parent's focus reason
 * decides whether the ring shows. The ring sits above the parent's children and lets the pointer
 * pass through.
 */
#include "frame/cross_scroll/focus_ring.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPen>

namespace tallyscope {

FocusRing::FocusRing(QWidget* parent)
    : QWidget(parent) {
    // Clicks go through the ring to the content underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The ring starts at the parent's size and follows it on each Resize. It stays hidden until
    // focus comes in by keyboard.
    setGeometry(parent->rect());
    hide();
    // The ring is the parent's child, so the filter is installed on an object that outlives it.
    parent->installEventFilter(this);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(parentWidget()->rect());
            break;
        case QEvent::FocusIn:
            // A click or a program's choice shows no ring; the keyboard's does, and so does
            // the window's return to a widget the keyboard had reached.
            switch (static_cast<QFocusEvent*>(event)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
                m_byKeyboard = true;
                break;
            // These reasons keep the earlier value. The ring returns only if the keyboard had
            // brought the focus before.
            case Qt::ActiveWindowFocusReason:
            case Qt::PopupFocusReason:
                break;
            default:
                m_byKeyboard = false;
                break;
            }
            if (m_byKeyboard) {
                // Raising puts the ring over any children added after it.
                raise();
                show();
            }
            break;
        case QEvent::FocusOut:
            hide();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Link), width));
    painter.setBrush(Qt::NoBrush);
    // Moving the stroke in by half the pen width keeps all of it inside the widget.
    const double inset = width / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 4, 4);
}

} // namespace tallyscope
