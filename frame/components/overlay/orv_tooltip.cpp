/*
 * Wraps a child in a zero-margin layout and runs two single-shot timers. Entering starts the wait
 * timer, whose timeout shows the popup above this widget. Leaving stops the wait and, while the
 * popup is shown, starts the linger timer that hides it. A press on the child, hiding this widget
 * or a blank text all cancel the wait and hide the popup at once. The popup is made on the first
 * show and reused after that.
 */
#include "frame/components/overlay/orv_tooltip.h"

#include "core/string_extension.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/overlay/orv_tooltip_popup.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tallyscope {

OrvTooltip::OrvTooltip(const QString& text, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_child(child)
    , m_wait(new QTimer(this))
    , m_linger(new QTimer(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child != nullptr) {
        layout->addWidget(child);
        // The filter sees the child's presses even though the child takes them.
        child->installEventFilter(this);
    }
    m_wait->setSingleShot(true);
    m_wait->setInterval(waitDuration);
    connect(m_wait, &QTimer::timeout, this, [this] { showTooltip(); });
    m_linger->setSingleShot(true);
    m_linger->setInterval(showDuration);
    connect(m_linger, &QTimer::timeout, this, [this] { hideTooltip(); });
}

void OrvTooltip::setText(const QString& text) {
    m_text = text;
    // A blank text cancels a pending show and takes down any popup that is shown.
    if (!hasTooltip()) {
        m_wait->stop();
        hideTooltip();
    } else if (m_popup) {
        m_popup->label()->setText(text);
        // Placed again because the new text can change its size.
        if (m_popup->isVisible()) {
            m_popup->showAbove(this);
        }
    }
}

bool OrvTooltip::hasTooltip() const {
    return isNotBlank(m_text);
}

bool OrvTooltip::isTooltipShown() const {
    return m_popup != nullptr && m_popup->isVisible();
}

void OrvTooltip::enterEvent(QEnterEvent* event) {
    m_linger->stop();
    // Entering again while the popup is shown only cancels the pending hide.
    if (hasTooltip() && !isTooltipShown()) {
        m_wait->start();
    }
    QWidget::enterEvent(event);
}

void OrvTooltip::leaveEvent(QEvent* event) {
    m_wait->stop();
    if (isTooltipShown()) {
        m_linger->start();
    }
    QWidget::leaveEvent(event);
}

bool OrvTooltip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_child && event->type() == QEvent::MouseButtonPress) {
        m_wait->stop();
        hideTooltip();
    }
    return QWidget::eventFilter(watched, event);
}

void OrvTooltip::hideEvent(QHideEvent* event) {
    m_wait->stop();
    hideTooltip();
    QWidget::hideEvent(event);
}

void OrvTooltip::showTooltip() {
    // The wait can end after the widget was hidden or the text was blanked, and both cases stop
    // here.
    if (!hasTooltip() || !isVisible()) {
        return;
    }
    if (!m_popup) {
        // Parented to this widget and kept for later shows.
        m_popup = new OrvTooltipPopup(this);
    }
    m_popup->label()->setText(m_text);
    m_popup->showAbove(this);
}

void OrvTooltip::hideTooltip() {
    m_linger->stop();
    if (m_popup) {
        m_popup->hide();
    }
}

} // namespace tallyscope
