/*
 * Draws a fixed 150 × 150 box with one ring in palette colour 0 and a faint fill of the same
 * colour. The percentage and the name are centred inside as two lines, with the name elided to fit
 * within the ring. setValues stores both texts, repaints, and sets the full name as the tooltip,
 * since the painted name may be cut short.
 */
#include "widgets/charts/os_ring.h"

#include "frame/themes/orv_theme.h"
#include "widgets/charts/chart_style.h"

#include <QPainter>

namespace tallyscope {

namespace {

constexpr int boxSize = 150;
// Outer diameter of the ring, including its border.
constexpr qreal circleSize = 120;
constexpr qreal borderWidth = 12;

} // namespace

OsRing::OsRing(QWidget* parent)
    : QWidget(parent) {
    // A fixed size, so the grid layout that centres the ring never stretches it.
    setFixedSize(boxSize, boxSize);
}

void OsRing::setValues(const QString& percent, const QString& name) {
    m_percent = percent;
    m_name = name;
    setToolTip(name);
    update();
}

void OsRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = palette8Color(0);
    QColor fill = color;
    fill.setAlphaF(0.2f);
    // The border straddles the circle's edge, so the ring is 120 across at its outer rim.
    const qreal inner = circleSize - borderWidth;
    // Example: inner is 120 - 12 = 108, so the circle starts at (150 - 108) / 2 = 21 on each axis.
    const QRectF circle((width() - inner) / 2, (height() - inner) / 2, inner, inner);
    painter.setBrush(fill);
    painter.setPen(QPen(color, borderWidth));
    painter.drawEllipse(circle);

    const OrvThemeData theme = OrvTheme::of(this);
    painter.setFont(theme.typography.small().toFont(font(), logicalDpiY()));
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetrics metrics = painter.fontMetrics();
    // The two lines form one block, centred vertically: the percentage fills its upper half and
    // the name its lower half.
    const int lines = 2 * metrics.height();
    const QRect text(0, (height() - lines) / 2, width(), lines);
    painter.drawText(text.adjusted(0, 0, 0, -metrics.height()), Qt::AlignCenter, m_percent);
    // The name is elided at 108 - 8 = 100 pixels, so it stays inside the ring's inner edge.
    painter.drawText(text.adjusted(0, metrics.height(), 0, 0), Qt::AlignCenter,
                     metrics.elidedText(m_name, Qt::ElideRight, static_cast<int>(inner) - 8));
}

} // namespace tallyscope
