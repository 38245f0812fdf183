#pragma once

#include "frame/cross_scroll/cross_scroll_metrics.h"
#include "state/orv_change_notifier.h"

#include <QPointer>

class QScrollBar;
class QVariantAnimation;

namespace tallyscope {

// Controls and reports the offset of one scroll view's axis: the QScrollBar of that axis (shown
// or not), to which the view attaches it. Notifies its listeners whenever the offset changes,
// whoever changed it (the wheel, the keyboard, a jump, an animation).
class ScrollController : public OrvChangeNotifier {
    Q_OBJECT

public:
    explicit ScrollController(QObject* parent = nullptr);
    ~ScrollController() override;

    // Attached to a scroll view's axis.
    bool hasClients() const { return !m_bar.isNull(); }
    // Attaches the axis of bar; a controller serves one scroll view at a time, so attaching
    // another bar while one is attached throws std::logic_error.
    void attach(QScrollBar* bar);
    // Detaches bar if it is the attached one; a running animation stops.
    void detach(QScrollBar* bar);

    // The attached axis; zeros when there is none.
    double offset() const;
    double minScrollExtent() const;
    double maxScrollExtent() const;
    double viewportDimension() const;
    ScrollMetrics metrics() const;

    // Moves to offset at once (held in range by the view); stops a running animation.
    void jumpTo(double offset);
    // Moves to offset linearly over duration milliseconds; a new jump or animation replaces it.
    void animateTo(double offset, int durationMs);
    bool isAnimating() const;

    void dispose() override;

private:
    void stopAnimation();

    QPointer<QScrollBar> m_bar;
    QVariantAnimation* m_animation = nullptr;
    QMetaObject::Connection m_valueConnection;
};

} // namespace tallyscope
