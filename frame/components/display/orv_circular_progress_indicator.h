#pragma once

#include <QWidget>

#include <chrono>

class QVariantAnimation;

namespace tallyscope {

// A spinning ring for a task of unknown length, as wide as the theme's x3Large icon size (40),
// drawn in the focus-ring colour of the palette, which reads on light and dark backgrounds, and
// inside an app bar in the bar's icon colour. It spins only while shown.
class OrvCircularProgressIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds turnDuration{1000};

    explicit OrvCircularProgressIndicator(double strokeWidth = 2, QWidget* parent = nullptr);

    double strokeWidth() const { return m_strokeWidth; }
    int diameter() const;
    bool isSpinning() const;
    // The colour the ring is drawn in.
    QColor color() const;

    QSize sizeHint() const override { return {diameter(), diameter()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double m_strokeWidth;
    double m_diameter;
    QVariantAnimation* m_turn;
};

} // namespace tallyscope
