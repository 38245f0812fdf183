#pragma once

#include "frame/components/overlay/orv_tooltip_popup.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>

class QTimer;

namespace tallyscope {

// A hover tooltip around a child: after the pointer has rested on the child for 500 ms, the
// text shows above it, and it goes 200 ms after the pointer left. A blank text shows the child
// alone, without any tooltip.
class OrvTooltip : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds waitDuration{500};
    static constexpr std::chrono::milliseconds showDuration{200};

    OrvTooltip(const QString& text, QWidget* child, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool hasTooltip() const;

    QWidget* child() const { return m_child; }
    // The pop-up, once it was first shown.
    OrvTooltipPopup* popup() const { return m_popup.data(); }
    bool isTooltipShown() const;
    // Runs while the pointer rests on the child before the tooltip shows.
    const QTimer* waitTimer() const { return m_wait; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // A press on the child (which takes it) ends the tooltip as well.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showTooltip();
    void hideTooltip();

    QString m_text;
    QWidget* m_child;
    QTimer* m_wait;
    QTimer* m_linger;
    QPointer<OrvTooltipPopup> m_popup;
};

} // namespace tallyscope
