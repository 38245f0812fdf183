/*
 * Implements the component lifecycle. Mounting, on the first polish or on request, runs
 * initState() and then rebuild(); later rebuild requests go through the microtask queue and are
 * checked against the tree when they run. Tree membership comes from two flags: m_mounted on the
 * component itself, and m_leaving on it or any enclosing component, so marking one ancestor as
 * leaving silences scheduled work for its whole subtree. A failed initState() leaves m_initFailed
 * set, which blocks every later rebuild.
 */
#include "state/orv_component.h"

#include "state/orv_frame_callbacks.h"
#include "state/orv_logging.h"
#include "state/orv_microtask_queue.h"

#include <QEvent>
#include <QVBoxLayout>

#include <exception>

namespace tallyscope {

OrvComponent::OrvComponent(QWidget* parent)
    : QWidget(parent) {}

OrvComponent::~OrvComponent() {
    // Set while the derived and QWidget destructors still run and QPointer guards are not yet
    // cleared, so isInTree() is already false for this component and its children during that
    // time.
    m_leaving = true;
}

void OrvComponent::mount() {
    if (m_mounted || m_leaving) {
        return;
    }
    // Set first, so a call made while initState() runs returns at once; it stays set even when
    // initState() throws, so mounting is never retried.
    m_mounted = true;
    try {
        initState();
    } catch (...) {
        // Half-initialised state must never be built.
        m_initFailed = true;
        throw;
    }
    rebuild();
}

void OrvComponent::mountTree(QWidget* root) {
    if (root == nullptr) {
        return;
    }
    // A plain widget is not mounted, but the descent still continues through it.
    if (auto* component = qobject_cast<OrvComponent*>(root)) {
        component->mount();
    }
    // Read the children after mounting: the first build creates them.
    const QObjectList children = root->children();
    for (QObject* child : children) {
        if (child->isWidgetType()) {
            mountTree(static_cast<QWidget*>(child));
        }
    }
}

void OrvComponent::deactivateTree(QWidget* root) {
    if (root == nullptr) {
        return;
    }
    if (auto* component = qobject_cast<OrvComponent*>(root)) {
        component->m_leaving = true;
    }
    // findChildren searches recursively, so components at any depth below root are marked,
    // including those under plain widgets.
    const auto below = root->findChildren<OrvComponent*>();
    for (OrvComponent* component : below) {
        component->m_leaving = true;
    }
}

bool OrvComponent::isInTree() const {
    return isInTree(this);
}

// Example: a plain line edit inside a mounted component C counts as in the tree; once C's
// m_leaving is set, the walk reaches C and returns false. A deleted widget reached through a null
// QPointer also gives false.
bool OrvComponent::isInTree(const QWidget* widget) {
    if (widget == nullptr) {
        return false;
    }
    if (auto* component = qobject_cast<const OrvComponent*>(widget)) {
        // Only the widget itself must be mounted; enclosing components are checked only for
        // leaving.
        if (!component->m_mounted) {
            return false;
        }
    }
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* component = qobject_cast<const OrvComponent*>(w)) {
            if (component->m_leaving) {
                return false;
            }
        }
    }
    return true;
}

void OrvComponent::scheduleRebuild() {
    // The flag keeps one queued entry per component until performRebuild() clears it; before
    // mounting isInTree() is false, so the request is dropped.
    if (m_rebuildScheduled || !isInTree()) {
        return;
    }
    m_rebuildScheduled = true;
    OrvMicrotaskQueue::scheduleRebuild(this, [this] { performRebuild(); });
}

void OrvComponent::performRebuild() {
    // Cleared before rebuilding, so a scheduleRebuild() made from inside rebuild() queues a new
    // round instead of being lost.
    m_rebuildScheduled = false;
    if (!isInTree() || m_initFailed) {
        return;
    }
    try {
        rebuild();
    } catch (const std::exception& e) {
        qCCritical(lcOrvComponent).noquote()
            << "Rebuilding" << metaObject()->className() << "failed:" << e.what();
    }
}

void OrvComponent::postFrameCallback(std::function<void()> callback,
                                     std::function<void()> afterwards) {
    // The frame callback may run after this component is deleted; the null QPointer then makes
    // isInTree() false and callback is skipped.
    QPointer<OrvComponent> self(this);
    OrvFrameCallbacks::addPostFrameCallback(
        this, [self, callback = std::move(callback), afterwards = std::move(afterwards)] {
            if (isInTree(self.data())) {
                callback();
            }
            // The callback may have deleted the component.
            if (self && afterwards) {
                afterwards();
            }
        });
}

void OrvComponent::didChangeDependencies() {
    scheduleRebuild();
}

void OrvComponent::setView(QWidget* widget) {
    if (widget == m_view) {
        return;
    }
    if (QWidget* old = m_view.data()) {
        if (m_layout != nullptr) {
            m_layout->removeWidget(old);
        }
        old->hide();
        // Deactivated before deletion, so pending rebuilds and frame callbacks of components
        // inside the old content are skipped.
        deactivateTree(old);
        // Deferred: the old content may be on the call stack (a nested event loop of a pop-up).
        old->deleteLater();
    }
    m_view = widget;
    if (widget == nullptr) {
        return;
    }
    if (m_layout == nullptr) {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
    }
    m_layout->addWidget(widget);
    // A widget hidden explicitly with hide() has both attributes and stays hidden; a new widget
    // never shown or hidden lacks the first and is shown here, because a child added to a visible
    // parent stays hidden until shown.
    const bool hiddenOnPurpose = widget->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
                                 widget->testAttribute(Qt::WA_WState_Hidden);
    if (isVisible() && !hiddenOnPurpose) {
        widget->show();
    }
}

void OrvComponent::destroySubtree() {
    m_leaving = true;
    // A copy of the list is taken, since each deleted child removes itself from children(); the
    // layout is not a widget and is kept.
    const QObjectList children = this->children();
    for (QObject* child : children) {
        if (child->isWidgetType()) {
            delete child;
        }
    }
}

bool OrvComponent::event(QEvent* event) {
    // Polish arrives before the first show, so the content is built before it is first painted;
    // errors are logged because an event handler has no caller to pass them to.
    if (event->type() == QEvent::Polish && !m_mounted && !m_leaving) {
        try {
            mount();
        } catch (const std::exception& e) {
            qCCritical(lcOrvComponent).noquote()
                << "Building" << metaObject()->className() << "failed:" << e.what();
        }
    }
    return QWidget::event(event);
}

} // namespace tallyscope
