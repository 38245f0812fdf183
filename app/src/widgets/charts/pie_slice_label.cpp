#include "widgets/charts/pie_slice_label.h"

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
    m_font.setPixelSize(10);
    m_font.setBold(true);
    setZValue(10);
}

void PieSliceLabel::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    prepareGeometryChange();
    m_text = text;
}

QRectF PieSliceLabel::box() const {
    const QSizeF text = QFontMetricsF(m_font).size(0, m_text);
    const QSizeF size(text.width() + 2 * insetX, text.height() + 2 * insetY);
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
    painter->fillPath(path, QColor::fromRgbF(1, 1, 1, 0.8f));
    painter->setFont(m_font);
    painter->setPen(QColor::fromRgbF(0, 0, 0, 0.87f));
    painter->drawText(area, Qt::AlignCenter, m_text);
}

} // namespace tallyscope
