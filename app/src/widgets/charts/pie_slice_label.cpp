/*
 * Draws a slice label as a rounded box centred on the item's position, with the text in a fixed
 * pixel-size bold font. The box is measured from m_font and m_text, so setFont and setText call
 * prepareGeometryChange before changing either one, and only when something really changes.
 */
#include "widgets/charts/pie_slice_label.h"

#include "widgets/charts/chart_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace tallyscope {

namespace {

constexpr qreal insetX = 6;
constexpr qreal insetY = 3;
constexpr qreal radius = 4;

} // namespace

PieSliceLabel::PieSliceLabel(QGraphicsItem* parent)
    : QGraphicsItem(parent) {
    // Runs setFont on the default font so the label has its size and weight from the start.
    setFont(QFont());
    setZValue(10);
}

void PieSliceLabel::setFont(const QFont& base) {
    QFont font = base;
    // Set, not inherited: the painter would otherwise take what is missing from the view's
    // font, and the box would be measured for another font than the text drawn in it.
    font.setFamilies(base.families().isEmpty() ? QStringList{base.family()} : base.families());
    font.setPixelSize(10);
    font.setBold(true);
    font.setItalic(false);
    // A font equal in value but with different properties explicitly set still counts as a change.
    if (font == m_font && font.resolveMask() == m_font.resolveMask()) {
        return;
    }
    prepareGeometryChange();
    m_font = font;
}

void PieSliceLabel::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    prepareGeometryChange();
    m_text = text;
}

QRectF PieSliceLabel::box() const {
    // Flags 0 still break at newlines, so two-line text gives a box two lines high.
    const QSizeF text = QFontMetricsF(m_font).size(0, m_text);
    const QSizeF size(text.width() + 2 * insetX, text.height() + 2 * insetY);
    // The box is centred on the origin, so the item's position is the label's centre.
    return {QPointF(-size.width() / 2, -size.height() / 2), size};
}

QRectF PieSliceLabel::boundingRect() const {
    return box();
}

void PieSliceLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF area = box();
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    painter->fillPath(path, sliceLabelFill());
    painter->setFont(m_font);
    painter->setPen(chartTextColor());
    painter->drawText(area, Qt::AlignCenter, m_text);
}

} // namespace tallyscope
