#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>

class QAbstractScrollArea;

namespace tallyscope {

// Lets a scroll area's content follow a drag with the left mouse button (a finger on a touch
// screen arrives as that drag), started from any place of the content that does not take the
// press itself: buttons, text fields, item views and chart items keep their clicks and drags.
// The content moves only once the pointer has travelled QApplication::startDragDistance(), so a
// press that wobbles a little stays a click, also for a widget that acts on the release alone;
// from then on the point grabbed stays under the pointer and the content below gets no more of
// the pointer's events. A scroll area inside another takes the drag while it can scroll, else
// leaves it to the outer one.
class DragScroller : public QObject {
    Q_OBJECT

public:
    // Watches area's viewport; area owns the scroller.
    explicit DragScroller(QAbstractScrollArea* area);
    ~DragScroller() override;

    // The scroller of area, if it has one.
    static DragScroller* of(const QAbstractScrollArea* area);

    // The axes a drag moves; both unless set.
    void setOrientations(Qt::Orientations orientations);
    Qt::Orientations orientations() const { return m_orientations; }

    // Whether a press is held, and whether it has become a drag.
    bool isPressed() const { return m_pressed; }
    bool isDragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool canScroll() const;
    void press(QPointF globalPosition);
    void move(QPointF globalPosition);
    void end();

    QAbstractScrollArea* m_area;
    // The widget the filter is installed on. Read instead of m_area->viewport(): the viewport
    // still gets events (its hide) while the area is destroyed, when the area is no longer one.
    QWidget* m_viewport;
    Qt::Orientations m_orientations = Qt::Horizontal | Qt::Vertical;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressedAt;
    QPoint m_offsetAtPress;
};

} // namespace tallyscope
