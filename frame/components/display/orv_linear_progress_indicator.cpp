/*
 * Paints a rounded track and, clipped to it, a rounded bar: with a value the bar covers that share
 * of the width from the left; without one, a looping animation from 0 to 1 carries a bar 30% of
 * the width across. refreshMotion keeps the animation running only while the indicator is
 * indeterminate and visible; setValue and showEvent call it, and hideEvent stops it. Each
 * animation step only asks for a repaint.
 */
#include "frame/components/display/orv_linear_progress_indicator.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tallyscope {

namespace {

// The moving bar of an indeterminate indicator, as a share of the width.
constexpr double sweepShare = 0.3;

} // namespace

OrvLinearProgressIndicator::OrvLinearProgressIndicator(std::optional<double> value, QWidget* parent)
    : QWidget(parent)
    , m_sweep(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMaximumWidth(maxWidth);
    setFixedHeight(barHeight);
    m_sweep->setStartValue(0.0);
    m_sweep->setEndValue(1.0);
    m_sweep->setDuration(static_cast<int>(sweepDuration.count()));
    // -1 repeats until stop is called.
    m_sweep->setLoopCount(-1);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // An empty value equals the empty m_value and returns early, so nothing runs until showEvent
    // starts the sweep.
    setValue(value);
}

void OrvLinearProgressIndicator::setValue(std::optional<double> value) {
    if (value) {
        // A value that is not a number shows as no progress.
        value = std::isnan(*value) ? 0.0 : std::clamp(*value, 0.0, 1.0);
    }
    if (value == m_value) {
        return;
    }
    m_value = value;
    refreshMotion();
    update();
}

bool OrvLinearProgressIndicator::isMoving() const {
    return m_sweep->state() == QAbstractAnimation::Running;
}

void OrvLinearProgressIndicator::refreshMotion() {
    if (isIndeterminate() && isVisible()) {
        // Starting a running animation again would jump the bar back to the left edge.
        if (!isMoving()) {
            m_sweep->start();
        }
    } else {
        m_sweep->stop();
    }
}

void OrvLinearProgressIndicator::showEvent(QShowEvent* event) {
    refreshMotion();
    QWidget::showEvent(event);
}

void OrvLinearProgressIndicator::hideEvent(QHideEvent* event) {
    m_sweep->stop();
    QWidget::hideEvent(event);
}

void OrvLinearProgressIndicator::paintEvent(QPaintEvent*) {
    const QRectF track = rect();
    const double radius = track.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(track, radius, radius);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, palette().color(QPalette::Midlight));
    painter.setClipPath(shape);

    QRectF bar = track;
    if (m_value) {
        // A value of 0 gives a bar of no width, so only the track shows.
        bar.setWidth(track.width() * *m_value);
    } else {
        // From just outside the left edge to just outside the right one.
        const double length = track.width() * sweepShare;
        const double travel = m_sweep->currentValue().toDouble();
        // Width 200 gives length 60: travel 0 puts x at -60, wholly off the left; travel 0.5 puts
        // it at 70; travel 1 puts it at 200, just past the right.
        bar = QRectF(-length + (track.width() + length) * travel, 0, length, track.height());
    }
    QPainterPath filled;
    filled.addRoundedRect(bar, radius, radius);
    painter.fillPath(filled, palette().color(QPalette::Link));
}

} // namespace tallyscope
