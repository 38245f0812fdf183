#pragma once

#include <QString>
#include <QWidget>

namespace tallyscope {

// The hover label of a chart: white text on a dark rounded box with a soft shadow, floating
// over its parent and never taking the pointer's events from the chart below it.
class ChartToolTip : public QWidget {
    Q_OBJECT

public:
    explicit ChartToolTip(QWidget* parent);

    void setText(const QString& text);
    QString text() const { return m_text; }

    // Shows the label just below and right of point (parent coordinates), moved as far as
    // needed to stay inside the parent.
    void showAt(QPoint point);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
};

} // namespace tallyscope
