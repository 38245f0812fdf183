/*
 * Wraps a child in a cross scroll driven by two scroll controllers that this component owns, and
 * restyles that cross scroll from the theme. The constructor hands the controllers and the
 * horizontal flag to the cross scroll. applyLook passes them again with every look it sets, along
 * with the tracks and thumb colours. The look is set first in initState and again on palette or
 * style changes. Teardown must run the subtree down before the controllers are disposed.
 */
#include "frame/components/layout/orv_scroll_container_v2.h"

#include "colors/color_extension.h"
#include "frame/components/layout/container_scroll_track.h"
#include "frame/cross_scroll/cross_scroll.h"
#include "frame/themes/orv_theme.h"

#include <QEvent>

namespace tallyscope {

OrvScrollContainerV2::OrvScrollContainerV2(QWidget* child, bool horizontalScrolling,
                                           bool verticalScrolling, ScrollPhysics physics,
                                           QWidget* parent)
    : OrvComponent(parent)
    , m_child(child)
    , m_horizontalScrolling(horizontalScrolling)
    , m_verticalScrolling(verticalScrolling)
    , m_physics(physics)
    , m_horizontalController(std::make_unique<ScrollController>())
    , m_verticalController(std::make_unique<ScrollController>()) {
    // The same controllers and horizontal flag go in again with every setSettings call in
    // applyLook, so the two places must agree.
    m_crossScroll = new CrossScroll(child, {.horizontalController = m_horizontalController.get(),
                                            .verticalController = m_verticalController.get(),
                                            .horizontalScroll = horizontalScrolling});
    setView(m_crossScroll);
}

OrvScrollContainerV2::~OrvScrollContainerV2() {
    // The cross scroll listens to the controllers, which go with this object's members.
    beginLeaving();
    // Destroying the subtree, which holds the cross scroll, comes before disposing, so no listener
    // is left on a disposed controller.
    destroySubtree();
    m_horizontalController->dispose();
    m_verticalController->dispose();
}

void OrvScrollContainerV2::initState() {
    applyLook();
}

void OrvScrollContainerV2::changeEvent(QEvent* event) {
    // Changes that arrive before mounting are skipped, and the first look comes from initState.
    if (isMounted() &&
        (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
        applyLook();
    }
    OrvComponent::changeEvent(event);
}

void OrvScrollContainerV2::applyLook() {
    const OrvThemeData theme = OrvTheme::of(this);
    const QColor primary = theme.colorScheme->primary();
    const CrossScrollTrack track = containerScrollTrack(theme);
    // The horizontal design always keeps the given physics, and only the vertical one is turned to
    // neverScrollable when vertical scrolling is off. Horizontal scrolling is switched by the
    // horizontalScroll flag instead.
    const CrossScrollDesign design = {.physics = m_physics};
    const CrossScrollDesign vertical = {
        .physics = m_verticalScrolling ? m_physics : ScrollPhysics::neverScrollable};
    // Thumbs use the primary colour at full alpha under the pointer, and at 0.5 and 0.25 of its
    // alpha when normal and dimmed.
    m_crossScroll->setSettings({.verticalDesign = vertical,
                                .horizontalDesign = design,
                                .horizontalController = m_horizontalController.get(),
                                .verticalController = m_verticalController.get(),
                                .verticalTrack = track,
                                .horizontalTrack = track,
                                .hoverThumbColor = primary,
                                .thumbColor = scaleAlpha(primary, 0.5),
                                .dimThumbColor = scaleAlpha(primary, 0.25),
                                .horizontalScroll = m_horizontalScrolling});
}

} // namespace tallyscope
