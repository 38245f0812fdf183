#pragma once

#include "frame/cross_scroll/scroll_controller.h"
#include "state/orv_component.h"
#include "state/orv_value_notifier.h"

#include <QPointer>
#include <QSize>

#include <memory>
#include <optional>

namespace tallyscope {

class CrossScroll;

// Gives a screen a minimum size: while the window is large enough the content fills it; along an
// axis where the window is smaller than the minimum the content keeps the minimum and scrolls,
// with a dim red thumb (destructive colour) that lights up under the pointer.
//
// The size it fits to is the window's: it follows the resize events of the top-level window it
// sits in (an event filter on QWidget::window()) and takes the window's size windowSizeDelayMs
// after the last one, so a window being dragged larger or smaller does not lay the screen out
// again at every step. Until the first resize it follows its own size.
class OrvMinSizeContainer : public OrvComponent {
    Q_OBJECT

public:
    static constexpr int windowSizeDelayMs = 350;

    OrvMinSizeContainer(QWidget* child, double minWidth, double minHeight,
                        QWidget* parent = nullptr);
    ~OrvMinSizeContainer() override;

    double minWidth() const { return m_minWidth; }
    double minHeight() const { return m_minHeight; }
    QWidget* child() const { return m_child.data(); }
    CrossScroll* crossScroll() const { return m_crossScroll; }
    // The size the content is laid out at.
    QSize contentSize() const;
    // The window size last taken; nothing before the first resize of the window.
    std::optional<QSize> windowSize() const { return m_windowSize.value(); }

    // The window was resized: takes its size windowSizeDelayMs after the last call.
    void onWindowResize();

protected:
    void initState() override;
    void rebuild() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _updateWindowSize();
    void watchWindow();
    void applyLook();

    double m_minWidth;
    double m_minHeight;
    QPointer<QWidget> m_child;
    std::unique_ptr<ScrollController> m_horizontalController;
    std::unique_ptr<ScrollController> m_verticalController;
    OrvValueNotifier<std::optional<QSize>> m_windowSize{std::nullopt};
    QPointer<QWidget> m_watchedWindow;
    // Holds the child at exactly the content size.
    QWidget* m_box;
    CrossScroll* m_crossScroll;
    bool m_horizontalScrollable = false;
    bool m_verticalScrollable = false;
};

} // namespace tallyscope
