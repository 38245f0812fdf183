/*
 * Reads and drives one scroll bar on behalf of its owner. attach binds it to a single bar and
 * notifies listeners on each value change of that bar. The offset and extents are the bar's value,
 * minimum and maximum, and the viewport is its page step; all of them read 0 while detached.
 * jumpTo sets the value at once. animateTo moves it linearly over time through a QVariantAnimation
 * owned by the controller, and a jump, a new animation, a detach or a dispose stops any running
 * animation first.
 */
#include "frame/cross_scroll/scroll_controller.h"

#include <QAbstractAnimation>
#include <QScrollBar>
#include <QVariantAnimation>

#include <cmath>
#include <stdexcept>
#include <utility>

namespace tallyscope {

ScrollController::ScrollController(QObject* parent)
    : OrvChangeNotifier(parent) {}

ScrollController::~ScrollController() {
    // The animation is stopped before the connection is dropped, so no queued step sets the bar
    // after destruction.
    stopAnimation();
    disconnect(m_valueConnection);
}

void ScrollController::attach(QScrollBar* bar) {
    // Attaching the same bar again does nothing, and that check comes before the null check.
    if (bar == m_bar) {
        return;
    }
    if (bar == nullptr) {
        throw std::invalid_argument("A scroll controller needs a scroll bar to attach to");
    }
    // The bar is held in a QPointer, so a destroyed bar frees the controller for another one.
    if (!m_bar.isNull()) {
        throw std::logic_error("The scroll controller is already attached to a scroll view");
    }
    m_bar = bar;
    m_valueConnection =
        connect(bar, &QScrollBar::valueChanged, this, [this] { notifyListeners(); });
}

void ScrollController::detach(QScrollBar* bar) {
    // A bar other than the attached one is ignored, so a view detaching late cannot unbind a
    // controller that another view now uses.
    if (bar == nullptr || bar != m_bar) {
        return;
    }
    stopAnimation();
    disconnect(m_valueConnection);
    m_bar = nullptr;
}

double ScrollController::offset() const {
    return m_bar ? m_bar->value() : 0;
}

double ScrollController::minScrollExtent() const {
    return m_bar ? m_bar->minimum() : 0;
}

double ScrollController::maxScrollExtent() const {
    return m_bar ? m_bar->maximum() : 0;
}

double ScrollController::viewportDimension() const {
    // The bar's page step stands in for the viewport's length on this axis.
    return m_bar ? m_bar->pageStep() : 0;
}

ScrollMetrics ScrollController::metrics() const {
    return {viewportDimension(), minScrollExtent(), maxScrollExtent()};
}

void ScrollController::jumpTo(double offset) {
    stopAnimation();
    if (m_bar && std::isfinite(offset)) {
        // The bar holds integers, so an offset of 12.5 becomes 13. A non-finite offset is ignored.
        m_bar->setValue(static_cast<int>(std::lround(offset)));
    }
}

void ScrollController::animateTo(double offset, int durationMs) {
    // A zero or negative duration becomes a plain jump.
    if (durationMs <= 0) {
        jumpTo(offset);
        return;
    }
    stopAnimation();
    if (!m_bar || !std::isfinite(offset)) {
        return;
    }
    m_animation = new QVariantAnimation(this);
    // The animation starts from the bar's current value, so a jump interrupted midway continues
    // from where it stopped.
    m_animation->setStartValue(this->offset());
    m_animation->setEndValue(offset);
    m_animation->setDuration(durationMs);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_bar) {
            m_bar->setValue(static_cast<int>(std::lround(value.toDouble())));
        }
    });
    // The animation is captured by pointer, so a finished signal clears m_animation only while it
    // is still the current animation.
    QVariantAnimation* running = m_animation;
    connect(running, &QAbstractAnimation::finished, this, [this, running] {
        if (m_animation == running) {
            m_animation = nullptr;
        }
        // The animation is deleted later because it is still inside its own finished signal.
        running->deleteLater();
    });
    m_animation->start();
}

bool ScrollController::isAnimating() const {
    return m_animation != nullptr;
}

void ScrollController::dispose() {
    stopAnimation();
    OrvChangeNotifier::dispose();
}

void ScrollController::stopAnimation() {
    if (m_animation == nullptr) {
        return;
    }
    // stopAnimation disconnects before stopping, so stopping fires none of the handlers connected
    // to this, and the finished handler cannot touch m_animation.
    QVariantAnimation* running = std::exchange(m_animation, nullptr);
    running->disconnect(this);
    running->stop();
    running->deleteLater();
}

} // namespace tallyscope
