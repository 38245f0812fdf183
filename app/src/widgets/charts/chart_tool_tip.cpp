/*
 * Draws a chart's hover label as a rounded box sized to its text plus an inset on each side, and
 * places it beside the pointer inside the parent. setText and a font change both resize the widget
 * through sizeHint, and showAt resizes again before clamping, so the position is always worked out
 * from the current size.
 */
#include "widgets/charts/chart_tool_tip.h"

#include "widgets/charts/chart_style.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tallyscope {

namespace {

// Padding between the box edge and the text on each side; sizeHint adds it twice per axis and
// paintEvent takes it off the text rectangle.
constexpr int inset = 8;
constexpr qreal radius = 4;
// Distance from the pointer, so the label does not hide the bar under it.
constexpr QPoint pointerOffset(12, 16);

} // namespace

ChartToolTip::ChartToolTip(QWidget* parent)
    : QWidget(parent) {
    // Pointer events pass through the label to the chart underneath, so hovering and clicking the
    // bars keeps working while it is shown.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(toolTipShadowColor());
    setGraphicsEffect(shadow);
    hide();
}

void ChartToolTip::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    resize(sizeHint());
    update();
}

void ChartToolTip::showAt(QPoint point) {
    resize(sizeHint());
    QPoint at = point + pointerOffset;
    if (const QWidget* area = parentWidget()) {
        // The clamp keeps the box inside the parent, and std::max(0, …) keeps the upper bound from
        // dropping below 0 when the label is wider than the parent. For example, with a parent 300
        // wide, a label 100 wide and the pointer at 250, x = 262 is clamped to 200.
        at.setX(std::clamp(at.x(), 0, std::max(0, area->width() - width())));
        at.setY(std::clamp(at.y(), 0, std::max(0, area->height() - height())));
    }
    move(at);
    raise();
    show();
}

QSize ChartToolTip::sizeHint() const {
    // Flags 0 measure the text as written, so lines split by line breaks stack in the height.
    const QSize text = fontMetrics().size(0, m_text);
    return text + QSize(2 * inset, 2 * inset);
}

void ChartToolTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(box, toolTipFill());
    painter.setPen(toolTipTextColor());
    painter.drawText(rect().adjusted(inset, inset, -inset, -inset), Qt::AlignCenter, m_text);
}

void ChartToolTip::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // New font metrics change the text size, so the box is resized to match.
        resize(sizeHint());
    }
    QWidget::changeEvent(event);
}

} // namespace tallyscope
