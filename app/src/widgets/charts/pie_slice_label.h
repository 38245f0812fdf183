#pragma once

#include <QFont>
#include <QGraphicsItem>
#include <QString>

namespace tallyscope {

// The label of a pie slice, centred on its position: the OS name and the share on two lines, in
// bold black at 87 % on a white box at 80 % with rounded corners. Qt Charts' own slice labels
// have no box.
class PieSliceLabel : public QGraphicsItem {
public:
    explicit PieSliceLabel(QGraphicsItem* parent);

    void setText(const QString& text);
    QString text() const { return m_text; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QRectF box() const;

    QString m_text;
    QFont m_font;
};

} // namespace tallyscope
