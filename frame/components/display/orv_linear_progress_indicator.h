#pragma once

#include <QWidget>

#include <chrono>
#include <optional>

class QVariantAnimation;

namespace tallyscope {

// A progress bar 10 high and as wide as it is given, at most 2000: filled to its value (0 to
// 1), or, without one, a bar that keeps moving across for a task of unknown length. The track
// is the palette's border colour, the bar the focus-ring colour.
class OrvLinearProgressIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 10;
    static constexpr int maxWidth = 2000;
    static constexpr std::chrono::milliseconds sweepDuration{1500};

    explicit OrvLinearProgressIndicator(std::optional<double> value = std::nullopt,
                                        QWidget* parent = nullptr);

    std::optional<double> value() const { return m_value; }
    // Kept within 0 to 1; nothing makes it indeterminate.
    void setValue(std::optional<double> value);
    bool isIndeterminate() const { return !m_value.has_value(); }
    bool isMoving() const;

    QSize sizeHint() const override { return {200, barHeight}; }
    QSize minimumSizeHint() const override { return {0, barHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshMotion();

    std::optional<double> m_value;
    QVariantAnimation* m_sweep;
};

} // namespace tallyscope
