/*
 * Holds a child in a box sized either to the watched window or to the given minimum, inside a
 * cross scroll. Resizes of the window arrive through an event filter, or through resizeEvent when
 * the container is itself the window. They are debounced into m_windowSize, whose listener
 * schedules a rebuild that sizes the box and refreshes the scroll settings. The filter follows the
 * window on init, on show and on reparenting. The scroll controllers are owned here and are
 * disposed after the subtree on destruction.
 */
#include "frame/components/layout/orv_min_size_container.h"

#include "colors/color_extension.h"
#include "frame/components/layout/container_scroll_track.h"
#include "frame/cross_scroll/cross_scroll.h"
#include "frame/themes/orv_theme.h"
#include "state/orv_debouncer.h"

#include <QEvent>
#include <QVBoxLayout>

#include <cmath>

namespace tallyscope {

namespace {

// Debounce key for this container's resize calls; only the last call within windowSizeDelayMs runs
// the update.
const QString updateWindowSizeOperation = QStringLiteral("_updateWindowSize");

int pixels(double logical) {
    return static_cast<int>(std::lround(logical));
}

} // namespace

OrvMinSizeContainer::OrvMinSizeContainer(QWidget* child, double minWidth, double minHeight,
                                         QWidget* parent)
    : OrvComponent(parent)
    , m_minWidth(minWidth)
    , m_minHeight(minHeight)
    , m_child(child)
    , m_horizontalController(std::make_unique<ScrollController>())
    , m_verticalController(std::make_unique<ScrollController>())
    , m_box(new QWidget) {
    auto* boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    if (child != nullptr) {
        boxLayout->addWidget(child);
    }
    m_crossScroll = new CrossScroll(m_box, {.horizontalController = m_horizontalController.get(),
                                            .verticalController = m_verticalController.get(),
                                            .horizontalScroll = true});
    setView(m_crossScroll);
    // Each change of the taken window size, the first included, lays the box out again through a
    // rebuild.
    m_windowSize.addListener([this] { scheduleRebuild(); });
}

OrvMinSizeContainer::~OrvMinSizeContainer() {
    // The cross scroll listens to the controllers, which go with this object's members.
    beginLeaving();
    destroySubtree();
    // The filter sits on a separate object, so it is removed explicitly; the pointer is empty if
    // that window is already gone.
    if (m_watchedWindow) {
        m_watchedWindow->removeEventFilter(this);
    }
    // Disposed only after the subtree is destroyed, so no listener is left on them.
    m_horizontalController->dispose();
    m_verticalController->dispose();
}

QSize OrvMinSizeContainer::contentSize() const {
    return m_box->size();
}

void OrvMinSizeContainer::onWindowResize() {
    OrvDebouncer::debounce(this, updateWindowSizeOperation, windowSizeDelayMs,
                           [this] { _updateWindowSize(); });
}

void OrvMinSizeContainer::_updateWindowSize() {
    if (m_watchedWindow) {
        // The window may be gone by the time the delayed call runs, and then no size is taken.
        m_windowSize.setValue(m_watchedWindow->size());
    }
}

void OrvMinSizeContainer::initState() {
    watchWindow();
}

void OrvMinSizeContainer::watchWindow() {
    QWidget* current = window();
    // An unchanged window returns early, so repeated show or parent events do not install the
    // filter twice.
    if (current == m_watchedWindow) {
        return;
    }
    if (m_watchedWindow) {
        m_watchedWindow->removeEventFilter(this);
    }
    m_watchedWindow = current;
    // A container that is itself the window hears its resizes in resizeEvent.
    if (current != this) {
        current->installEventFilter(this);
    }
}

bool OrvMinSizeContainer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watchedWindow && event->type() == QEvent::Resize) {
        onWindowResize();
    }
    // The event is always passed on, so the window still handles its own resize.
    return OrvComponent::eventFilter(watched, event);
}

void OrvMinSizeContainer::rebuild() {
    // Until a window size has been taken, the container's own size is used.
    const QSize available = m_windowSize.value().value_or(size());
    // At the minimum or below it the content keeps the minimum and scrolls on that axis.
    m_horizontalScrollable = available.width() <= m_minWidth;
    m_verticalScrollable = available.height() <= m_minHeight;
    const int width = m_horizontalScrollable ? pixels(m_minWidth) : available.width();
    const int height = m_verticalScrollable ? pixels(m_minHeight) : available.height();
    m_box->setFixedSize(width, height);
    applyLook();
}

void OrvMinSizeContainer::applyLook() {
    const OrvThemeData theme = OrvTheme::of(this);
    // The destructive colour is used in full for the hovered and shown thumb, and scaled to 0.25
    // alpha for the dim one.
    const QColor destructive = theme.colorScheme->destructive();
    const CrossScrollTrack track = containerScrollTrack(theme);
    // An axis can be scrolled only while its content is held at the minimum.
    const auto physics = [](bool scrollable) {
        return scrollable ? ScrollPhysics::alwaysScrollable : ScrollPhysics::neverScrollable;
    };
    m_crossScroll->setSettings({.verticalDesign = {.physics = physics(m_verticalScrollable)},
                                .horizontalDesign = {.physics = physics(m_horizontalScrollable)},
                                .horizontalController = m_horizontalController.get(),
                                .verticalController = m_verticalController.get(),
                                .verticalTrack = track,
                                .horizontalTrack = track,
                                .hoverThumbColor = destructive,
                                .thumbColor = destructive,
                                .dimThumbColor = scaleAlpha(destructive, 0.25),
                                .horizontalScroll = true});
}

void OrvMinSizeContainer::resizeEvent(QResizeEvent* event) {
    OrvComponent::resizeEvent(event);
    // A top-level container gets no filtered event from itself, so its own resizes feed the
    // debounce.
    if (isWindow()) {
        onWindowResize();
    }
    // Before the first window size the layout's size is the one to fit.
    if (!m_windowSize.value()) {
        scheduleRebuild();
    }
}

void OrvMinSizeContainer::showEvent(QShowEvent* event) {
    OrvComponent::showEvent(event);
    // An enclosing widget may have been put into another window since.
    if (isMounted()) {
        watchWindow();
    }
}

void OrvMinSizeContainer::changeEvent(QEvent* event) {
    if (isMounted()) {
        switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
            applyLook();
            break;
        // Reparenting can place the container in another window, so the filter moves with it.
        case QEvent::ParentChange:
            watchWindow();
            break;
        default:
            break;
        }
    }
    OrvComponent::changeEvent(event);
}

} // namespace tallyscope
