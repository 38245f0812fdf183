#pragma once

#include "frame/cross_scroll/cross_scroll_design.h"
#include "frame/cross_scroll/scroll_controller.h"
#include "state/orv_component.h"

#include <QPointer>

#include <memory>

namespace tallyscope {

class CrossScroll;

// A plain scroll area for page content: vertical by default, with thumbs in the primary colour
// (half strength, a quarter while dimmed, full under the pointer). Its controllers are made with
// it and go with it.
class OrvScrollContainerV2 : public OrvComponent {
    Q_OBJECT

public:
    explicit OrvScrollContainerV2(QWidget* child, bool horizontalScrolling = false,
                                  bool verticalScrolling = true,
                                  ScrollPhysics physics = ScrollPhysics::rangeMaintaining,
                                  QWidget* parent = nullptr);
    ~OrvScrollContainerV2() override;

    QWidget* child() const { return m_child.data(); }
    CrossScroll* crossScroll() const { return m_crossScroll; }
    ScrollController& horizontalController() { return *m_horizontalController; }
    ScrollController& verticalController() { return *m_verticalController; }

protected:
    void initState() override;
    void changeEvent(QEvent* event) override;

private:
    void applyLook();

    QPointer<QWidget> m_child;
    bool m_horizontalScrolling;
    bool m_verticalScrolling;
    ScrollPhysics m_physics;
    std::unique_ptr<ScrollController> m_horizontalController;
    std::unique_ptr<ScrollController> m_verticalController;
    CrossScroll* m_crossScroll;
};

// The component keeps its state itself; this is the name its state goes by.
using OrvScrollContainerV2State = OrvScrollContainerV2;

} // namespace tallyscope
