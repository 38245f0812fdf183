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
    // The family and the rest of the look of base, at the label's size and weight. The label is
    // measured and painted in exactly this font, whatever the view's own font is.
    void setFont(const QFont& base);
    QFont font() const { return m_font; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QRectF box() const;

    QString m_text;
    QFont m_font;
};

} // namespace tallyscope
