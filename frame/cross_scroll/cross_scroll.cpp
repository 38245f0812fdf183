/*
 * Runs a scroll view whose thumbs and tracks are separate widgets laid over it, driven by two
 * user-owned ScrollControllers. Scrolling reaches the thumbs through controller listeners, and
 * clicks and drags on the layers go through ON_TrackClick and ON_Drag, which move the controllers.
 * Each axis keeps an AxisState of measures and thumb position. measure, keepThumbInRange and
 * resyncThumb update that state and count their changes. maintain runs in the post-frame callback
 * that rebuild requests, and it asks for another rebuild while anything changed. layoutAxis turns
 * the state into geometry and colours.
 */
#include "frame/cross_scroll/cross_scroll.h"

#include "core/double_extension.h"
#include "frame/cross_scroll/cross_scroll_content.h"
#include "frame/cross_scroll/cross_scroll_thumb_widget.h"
#include "frame/cross_scroll/cross_scroll_track_widget.h"
#include "frame/cross_scroll/cross_scroll_view.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tallyscope {

namespace {

// Axes visited by the measuring and maintenance loops, vertical first.
constexpr ScrollAxis bothAxes[] = {ScrollAxis::vertical, ScrollAxis::horizontal};

// Rounds to the nearest pixel, with halves going away from zero: 2.5 gives 3.
int pixels(double logical) {
    return static_cast<int>(std::lround(logical));
}

// This runs in the member initialiser, and m_settings is declared before the view and the layers,
// so a missing controller throws before any of them is made.
CrossScrollSettings validated(CrossScrollSettings settings) {
    if (settings.horizontalController == nullptr || settings.verticalController == nullptr) {
        throw std::invalid_argument("A CrossScroll needs a horizontal and a vertical controller");
    }
    return settings;
}

} // namespace

QColor CrossScroll::trackColor() {
    return QColor::fromRgbF(0, 0, 0, 0.03f);
}

QColor CrossScroll::trackBorderColor() {
    return QColor::fromRgbF(0, 0, 0, 0.0851f);
}

CrossScroll::CrossScroll(QWidget* child, CrossScrollSettings settings, QWidget* parent)
    : OrvPostFrameCallbackMixin<OrvComponent>(parent)
    , m_settings(validated(std::move(settings)))
    , m_view(new CrossScrollView)
    , m_content(new CrossScrollContent(m_settings.horizontalScroll))
    , m_horizontalTrack(new CrossScrollTrackWidget(ScrollAxis::horizontal, this))
    , m_horizontalThumb(new CrossScrollThumbWidget(ScrollAxis::horizontal, this))
    , m_verticalTrack(new CrossScrollTrackWidget(ScrollAxis::vertical, this))
    , m_verticalThumb(new CrossScrollThumbWidget(ScrollAxis::vertical, this)) {
    m_view->setWidget(m_content);
    m_content->setChild(child);
    setView(m_view);

    m_horizontalTrack->setObjectName(QStringLiteral("cross.scroll.horizontal.scroll.track"));
    m_horizontalThumb->setObjectName(QStringLiteral("cross.scroll.horizontal.scroll.thumb"));
    m_verticalTrack->setObjectName(QStringLiteral("cross.scroll.vertical.scroll.track"));
    m_verticalThumb->setObjectName(QStringLiteral("cross.scroll.vertical.scroll.thumb"));
    // raise puts each layer on top of its siblings in turn, so the view ends below all four and
    // the vertical thumb ends on top. The layers stay hidden until layoutAxis finds their axis
    // scrollable.
    for (QWidget* layer :
         {static_cast<QWidget*>(m_horizontalTrack), static_cast<QWidget*>(m_horizontalThumb),
          static_cast<QWidget*>(m_verticalTrack), static_cast<QWidget*>(m_verticalThumb)}) {
        layer->hide();
        layer->raise();
    }
    for (CrossScrollTrackWidget* t : {m_horizontalTrack, m_verticalTrack}) {
        const ScrollAxis axis = t->axis();
        // The track and the thumb of one axis share a single hovered flag, so hovering either one
        // widens both.
        t->onHover = [this, axis](bool hovered) { setHovered(axis, hovered); };
        t->onTap = [this, axis](double position) { ON_TrackClick(axis, position); };
    }
    for (CrossScrollThumbWidget* t : {m_horizontalThumb, m_verticalThumb}) {
        const ScrollAxis axis = t->axis();
        t->onHover = [this, axis](bool hovered) { setHovered(axis, hovered); };
        t->onDrag = [this, axis](double delta) { ON_Drag(axis, delta); };
    }
    // A change of the content's size moves no offset, but it changes every measure.
    for (QScrollBar* bar : {m_view->horizontalScrollBar(), m_view->verticalScrollBar()}) {
        connect(bar, &QScrollBar::rangeChanged, this, [this] { scheduleRebuild(); });
    }
    applyViewSettings();
    attachControllers();
}

// The controllers belong to the user and can outlive this widget. Their listeners capture this, so
// they must be removed here, or a later scroll would call into a destroyed object.
CrossScroll::~CrossScroll() {
    beginLeaving();
    detachControllers();
}

void CrossScroll::setSettings(CrossScrollSettings settings) {
    settings = validated(std::move(settings));
    // horizontalScroll is part of the comparison because it decides whether the horizontal
    // controller is attached at all.
    const bool sameControllers = settings.horizontalController == m_settings.horizontalController &&
                                 settings.verticalController == m_settings.verticalController &&
                                 settings.horizontalScroll == m_settings.horizontalScroll;
    if (sameControllers) {
        m_settings = std::move(settings);
        applyViewSettings();
        scheduleRebuild();
        return;
    }
    detachControllers();
    m_settings = std::move(settings);
    applyViewSettings();
    // attachControllers reads m_settings, so it must follow the replacement and applyViewSettings.
    attachControllers();
    scheduleRebuild();
}

QWidget* CrossScroll::child() const {
    return m_content->child();
}

void CrossScroll::applyViewSettings() {
    m_content->setHorizontalScroll(m_settings.horizontalScroll);
    // Horizontal padding is added to the vertical padding side by side, and only when the
    // horizontal axis scrolls. For example, vertical 8 plus horizontal 4 on each side gives 12.
    QMargins padding = m_settings.verticalDesign.padding;
    if (m_settings.horizontalScroll) {
        padding += m_settings.horizontalDesign.padding;
    }
    m_content->setPadding(padding);
    // A disabled horizontal axis gets neverScrollable physics, whatever horizontalDesign says.
    m_view->setPhysics(m_settings.horizontalScroll ? m_settings.horizontalDesign.physics
                                                   : ScrollPhysics::neverScrollable,
                       m_settings.verticalDesign.physics);
}

void CrossScroll::attachControllers() {
    ScrollController* horizontal = m_settings.horizontalController;
    ScrollController* vertical = m_settings.verticalController;
    // Without a horizontal axis there is no horizontal scroll view to attach to.
    if (m_settings.horizontalScroll) {
        horizontal->attach(m_view->horizontalScrollBar());
    }
    // If the vertical attach throws, the horizontal attach is undone and the error passes on. The
    // stored pointers and listeners are then left as they were.
    try {
        vertical->attach(m_view->verticalScrollBar());
    } catch (...) {
        horizontal->detach(m_view->horizontalScrollBar());
        throw;
    }
    // These are stored only after both attaches succeed, so detachControllers never touches a
    // controller this call failed to attach.
    m_horizontalScrollController = horizontal;
    m_verticalScrollController = vertical;
    // The listener ids are kept so detachControllers can remove exactly these callbacks.
    m_horizontalListener =
        horizontal->addListener([this] { _updateThumbPositionWithScroll(ScrollAxis::horizontal); });
    m_verticalListener =
        vertical->addListener([this] { _updateThumbPositionWithScroll(ScrollAxis::vertical); });
}

void CrossScroll::detachControllers() {
    // The guard works through the QPointers, so a controller the user has already destroyed is
    // skipped.
    if (m_horizontalScrollController) {
        m_horizontalScrollController->removeListener(m_horizontalListener);
        m_horizontalScrollController->detach(m_view->horizontalScrollBar());
    }
    if (m_verticalScrollController) {
        m_verticalScrollController->removeListener(m_verticalListener);
        m_verticalScrollController->detach(m_view->verticalScrollBar());
    }
    m_horizontalListener = 0;
    m_verticalListener = 0;
}

bool CrossScroll::isActive(ScrollAxis axis) const {
    return axis == ScrollAxis::vertical || m_settings.horizontalScroll;
}

bool CrossScroll::hasClients(ScrollAxis axis) const {
    const ScrollController* c = controller(axis);
    return c != nullptr && c->hasClients();
}

ScrollController* CrossScroll::controller(ScrollAxis axis) const {
    return axis == ScrollAxis::vertical ? m_verticalScrollController.data()
                                        : m_horizontalScrollController.data();
}

const CrossScrollTrack& CrossScroll::track(ScrollAxis axis) const {
    return axis == ScrollAxis::vertical ? m_settings.verticalTrack : m_settings.horizontalTrack;
}

double CrossScroll::viewPort(ScrollAxis axis) const {
    // Each measure falls back when the axis is not measurable, so no caller reaches a null or
    // unattached controller. thumbSize falls back to minThumbSize.
    return measurable(axis) ? controller(axis)->viewportDimension() : 0;
}

double CrossScroll::thumbSize(ScrollAxis axis) const {
    return measurable(axis) ? thumbSizeFor(controller(axis)->metrics()) : minThumbSize;
}

double CrossScroll::ratio(ScrollAxis axis) const {
    return measurable(axis) ? ratioFor(controller(axis)->metrics()) : 0;
}

double CrossScroll::thumbEnd(ScrollAxis axis) const {
    return measurable(axis) ? thumbEndFor(controller(axis)->metrics()) : 0;
}

void CrossScroll::ON_TrackClick(ScrollAxis axis, double position) {
    // Nothing happens when the content does not scroll (ratio 0) or the press lands exactly on the
    // thumb's stored position.
    if (!measurable(axis) || ratio(axis) <= 0) {
        return;
    }
    AxisState& s = state(axis);
    if (position == s.thumbPosition) {
        return;
    }
    s.thumbPosition = trackClickThumbPosition(s.thumbPosition, s.thumbSize, s.viewport, position);
    // The thumb is drawn again as the content moves, so it travels with it.
    controller(axis)->animateTo(s.thumbPosition * ratio(axis), trackClickDurationMs);
}

void CrossScroll::ON_Drag(ScrollAxis axis, double delta) {
    if (!measurable(axis)) {
        return;
    }
    ScrollController* c = controller(axis);
    // dragStep gets the current position, the delta, thumbEnd, ratio and maxScrollExtent, and
    // returns the new thumb position and, optionally, an offset. The position is stored even when
    // there is no jump.
    const DragStep step = dragStep(state(axis).thumbPosition, delta, thumbEnd(axis), ratio(axis),
                                   c->maxScrollExtent());
    state(axis).thumbPosition = step.thumbPosition;
    // The controller's notification draws the thumb where the content went.
    if (step.jumpTo) {
        c->jumpTo(*step.jumpTo);
    }
}

void CrossScroll::setHovered(ScrollAxis axis, bool hovered) {
    // Repeated reports of the same hover state cause no setState.
    if (state(axis).hovered == hovered) {
        return;
    }
    setState([this, axis, hovered] { state(axis).hovered = hovered; });
}

void CrossScroll::_updateThumbPositionWithScroll(ScrollAxis axis) {
    if (!measurable(axis)) {
        return;
    }
    setState([this, axis] {
        const double r = ratio(axis);
        // The thumb position is the offset divided by ratio, floored at 0. Offset 300 with ratio 3
        // gives 100, and an overscroll to -20 gives 0.
        state(axis).thumbPosition = r > 0 ? std::max(0.0, controller(axis)->offset() / r) : 0;
    });
}

void CrossScroll::rebuild() {
    // Every rebuild asks for the maintenance after the next frame; asks before that frame
    // would all run after it alike, so one is enough, unless this has moved to another window
    // since, whose frames the first ask does not wait for.
    if (m_maintenanceWindow != window()) {
        m_maintenanceWindow = window();
        postFrameCallback([this] {
            m_maintenanceWindow = nullptr;
            maintain();
        });
    }
    // Measuring and laying out at once lets this frame draw the thumbs from current metrics;
    // maintain corrects whatever this leaves after the frame.
    _initializeControllerValues();
    layoutLayers();
}

void CrossScroll::resizeEvent(QResizeEvent* event) {
    OrvComponent::resizeEvent(event);
    // A resize that arrives before mounting skips measuring and layout.
    if (!isMounted()) {
        return;
    }
    _initializeControllerValues();
    layoutLayers();
    // Asks for the maintenance after the frame this resize paints.
    scheduleRebuild();
}

void CrossScroll::maintain() {
    for (AxisState* s : {&m_vertical, &m_horizontal}) {
        // Non-finite measures are put back to the AxisState defaults before anything divides or
        // compares with them.
        if (!std::isfinite(s->contentExtent)) {
            s->contentExtent = 0.1;
        }
        if (!std::isfinite(s->viewport)) {
            s->viewport = 0;
        }
    }
    int changes = _initializeControllerValues();
    changes += _keepThumbInRangeWhileResizingScreen();
    for (const ScrollAxis axis : bothAxes) {
        changes += resyncThumb(axis);
        // A NaN position is reset without being counted, so it alone never asks for another
        // rebuild.
        if (std::isnan(state(axis).thumbPosition)) {
            state(axis).thumbPosition = 0;
        }
    }
    // A rebuild is asked for only when something changed, so the rebuild–maintain cycle stops once
    // the state is steady.
    if (changes > 0) {
        scheduleRebuild();
    }
}

int CrossScroll::_initializeControllerValues() {
    int changes = 0;
    for (const ScrollAxis axis : bothAxes) {
        changes += measure(axis);
    }
    return changes;
}

int CrossScroll::measure(ScrollAxis axis) {
    if (!measurable(axis)) {
        return 0;
    }
    const ScrollMetrics m = controller(axis)->metrics();
    AxisState& s = state(axis);
    int changes = 0;
    const auto store = [&changes](double& field, double value) {
        if (notEquals(field, value)) {
            field = value;
            ++changes;
        }
    };
    // Content extent is viewport plus maxScrollExtent. Viewport 400 with maxScrollExtent 600
    // stores 1000.
    store(s.contentExtent, m.viewport + m.maxScrollExtent);
    store(s.viewport, m.viewport);
    store(s.thumbSize, thumbSizeFor(m));
    // Any changed measure marks the axis, so resyncThumb places its thumb again from the offset.
    if (changes > 0) {
        s.resyncPending = true;
    }
    return changes;
}

int CrossScroll::_keepThumbInRangeWhileResizingScreen() {
    int changes = 0;
    for (const ScrollAxis axis : bothAxes) {
        changes += keepThumbInRange(axis);
    }
    return changes;
}

int CrossScroll::keepThumbInRange(ScrollAxis axis) {
    if (!measurable(axis)) {
        return 0;
    }
    const double end = thumbEnd(axis);
    // This is written as a negated comparison, so a NaN position counts as in range. Only a thumb
    // past thumbEnd pulls the content back.
    if (!(state(axis).thumbPosition > end)) {
        return 0;
    }
    // The offset that puts the thumb exactly at thumbEnd. This is how a shrinking window that
    // showed the end keeps showing it.
    const double target = end * ratio(axis);
    ScrollController* c = controller(axis);
    // If the controller is already at the target, nothing is jumped or counted.
    if (!notEquals(c->offset(), target)) {
        return 0;
    }
    c->jumpTo(target);
    return 1;
}

int CrossScroll::resyncThumb(ScrollAxis axis) {
    AxisState& s = state(axis);
    if (!s.resyncPending) {
        return 0;
    }
    // The flag is cleared before the measurable check, so a pending resync does not outlast an
    // axis that has become inactive.
    s.resyncPending = false;
    if (!measurable(axis)) {
        return 0;
    }
    // New measures give the same offset another thumb position; without this a thumb would
    // sit where the old measures put it until the content next moves, and the next drag would
    // make the content jump.
    const double r = ratio(axis);
    const double placed = r > 0 ? std::max(0.0, controller(axis)->offset() / r) : 0;
    if (!notEquals(s.thumbPosition, placed)) {
        return 0;
    }
    s.thumbPosition = placed;
    return 1;
}

void CrossScroll::layoutLayers() {
    layoutAxis(ScrollAxis::horizontal);
    layoutAxis(ScrollAxis::vertical);
}

void CrossScroll::layoutAxis(ScrollAxis axis) {
    const bool vertical = axis == ScrollAxis::vertical;
    CrossScrollTrackWidget* trackWidget = vertical ? m_verticalTrack : m_horizontalTrack;
    CrossScrollThumbWidget* thumbWidget = vertical ? m_verticalThumb : m_horizontalThumb;
    const AxisState& s = state(axis);
    // Both widgets are shown only for an active axis whose content differs from its viewport. With
    // viewport 400 and content 400, both are hidden.
    const bool shown = isActive(axis) && notEquals(s.viewport, s.contentExtent);
    if (!shown) {
        trackWidget->hide();
        thumbWidget->hide();
        return;
    }

    const CrossScrollTrack& look = track(axis);
    // The thickness is at least 1 px, and hovering swaps in hoverThickness.
    const int thickness = std::max(1, pixels(s.hovered ? look.hoverThickness : look.thickness));
    // The track's depth adds 1.4 times its padding. Thickness 6 with padding 5 gives 13 px.
    const int across = pixels(thickness + 1.4 * trackWidget->padding());
    // The thumb is never shorter than minThumbSize, even when the stored size is smaller.
    const int along = pixels(std::max(s.thumbSize, minThumbSize));
    const int at = pixels(s.thumbPosition);
    if (vertical) {
        trackWidget->setGeometry(width() - across, 0, across, height());
        // The track spans the right edge at full height. The thumb sits 1 px in from that edge,
        // starting at its position.
        thumbWidget->setGeometry(width() - 1 - thickness, at, thickness, along);
    } else {
        trackWidget->setGeometry(0, height() - across, width(), across);
        thumbWidget->setGeometry(at, height() - 1 - thickness, along, thickness);
    }

    const bool trackShown = look.behaviour == ScrollTrackBehaviour::visible ||
                            (look.behaviour == ScrollTrackBehaviour::onHover && s.hovered);
    // A track that is not meant to show is still shown, only transparent, so it keeps receiving
    // hover and presses.
    trackWidget->setColors(trackShown ? trackColor() : QColor(Qt::transparent),
                           trackShown ? trackBorderColor() : QColor(Qt::transparent));
    thumbWidget->setColor(_thumbColor(axis));
    thumbWidget->setRadius(look.radius);
    trackWidget->show();
    thumbWidget->show();
}

QColor CrossScroll::_thumbColor(ScrollAxis axis) const {
    const CrossScrollTrack& look = track(axis);
    // onHover tracks and hoverShow thumbs stay dim until hovered. Otherwise alwaysShow gets
    // thumbColor, and any other thumb mode stays dim.
    if (look.thumb == ScrollThumb::hoverShow || look.behaviour == ScrollTrackBehaviour::onHover) {
        return state(axis).hovered ? m_settings.hoverThumbColor : m_settings.dimThumbColor;
    }
    return look.thumb == ScrollThumb::alwaysShow ? m_settings.thumbColor : m_settings.dimThumbColor;
}

} // namespace tallyscope
