#include "frame/components/display/orv_circular_progress_indicator.h"

#include "frame/models/orv_widget_context.h"
#include "frame/themes/orv_theme.h"
#include "state/orv_provider.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tallyscope {

namespace {

// The arc's length, in sixteenths of a degree.
constexpr int arcSpan = 100 * 16;

} // namespace

OrvCircularProgressIndicator::OrvCircularProgressIndicator(double strokeWidth, QWidget* parent)
    : QWidget(parent)
    , m_strokeWidth(strokeWidth)
    , m_diameter(OrvIconThemeProperties{}.x3Large)
    , m_turn(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(static_cast<int>(turnDuration.count()));
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

int OrvCircularProgressIndicator::diameter() const {
    return static_cast<int>(std::lround(m_diameter));
}

bool OrvCircularProgressIndicator::isSpinning() const {
    return m_turn->state() == QAbstractAnimation::Running;
}

void OrvCircularProgressIndicator::showEvent(QShowEvent* event) {
    m_turn->start();
    QWidget::showEvent(event);
}

void OrvCircularProgressIndicator::hideEvent(QHideEvent* event) {
    m_turn->stop();
    QWidget::hideEvent(event);
}

void OrvCircularProgressIndicator::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange) {
        const double size = OrvTheme::of(this).iconTheme.x3Large;
        if (size != m_diameter) {
            m_diameter = size;
            updateGeometry();
        }
    }
    QWidget::changeEvent(event);
}

QColor OrvCircularProgressIndicator::color() const {
    // The focus ring's colour is close to the primary colour a bar is filled with; there the
    // ring takes the colour of the bar's icons, which the bar's look makes stand out.
    if (maybeOf<OrvWidgetContext>(this).value_or(OrvWidgetContext::app) ==
        OrvWidgetContext::appbar) {
        if (const auto theme = OrvTheme::maybeOf(this)) {
            return theme->effectiveIconColor();
        }
    }
    return palette().color(QPalette::Link);
}

void OrvCircularProgressIndicator::paintEvent(QPaintEvent*) {
    const double inset = m_strokeWidth / 2;
    // A box smaller than the theme's size (the dashboard's 24 × 24) shrinks the ring to fit
    // instead of cutting it off.
    const double side =
        std::min<double>({static_cast<double>(diameter()), static_cast<double>(width()),
                          static_cast<double>(height())});
    const QRectF ring = QRectF(QPointF(0, 0), QSizeF(side, side))
                            .adjusted(inset, inset, -inset, -inset)
                            .translated((width() - side) / 2.0, (height() - side) / 2.0);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color(), m_strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const double angle = m_turn->currentValue().toDouble();
    // Clockwise from the top.
    const int start = static_cast<int>(std::lround((90 - angle) * 16));
    painter.drawArc(ring, start, -arcSpan);
}

} // namespace tallyscope
