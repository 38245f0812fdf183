#pragma once

#include "frame/cross_scroll/cross_scroll_design.h"

#include <QScrollArea>

namespace tallyscope {

class DragScroller;

// The scroll view of a CrossScroll: a frameless QScrollArea whose own scroll bars are never
// shown (the CrossScroll draws its thumbs and tracks); the bars still hold the offsets and
// ranges. An axis whose physics is neverScrollable takes no wheel and no keys, which then go to
// the enclosing widgets. A drag of the content scrolls the axes that scroll (DragScroller).
class CrossScrollView : public QScrollArea {
    Q_OBJECT

public:
    explicit CrossScrollView(QWidget* parent = nullptr);

    void setPhysics(ScrollPhysics horizontal, ScrollPhysics vertical);
    ScrollPhysics horizontalPhysics() const { return m_horizontal; }
    ScrollPhysics verticalPhysics() const { return m_vertical; }
    DragScroller* dragScroller() const { return m_dragScroller; }

protected:
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ScrollPhysics m_horizontal = ScrollPhysics::alwaysScrollable;
    ScrollPhysics m_vertical = ScrollPhysics::alwaysScrollable;
    DragScroller* m_dragScroller = nullptr;
    // A change of style or layout came while the view was hidden: the content is measured
    // again when the view is shown.
    bool m_measureOnShow = false;
};

} // namespace tallyscope
