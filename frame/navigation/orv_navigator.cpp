#include "frame/navigation/orv_navigator.h"

#include "frame/navigation/orv_navigator_key.h"
#include "state/orv_component.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QLoggingCategory>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcOrvNavigator, "OrvNavigator")

// The child widgets of parent, the last first.
void appendChildrenReversed(QWidget* parent, QList<QPointer<QWidget>>& into) {
    const QObjectList children = parent->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if ((*it)->isWidgetType()) {
            into.append(static_cast<QWidget*>(*it));
        }
    }
}

// Qt asks every new widget to polish itself in the next turn, and a widget polishes all its
// children with it: a page made ready in parts would be polished in one turn after all.
void dropPolishRequests(QWidget* root) {
    QCoreApplication::removePostedEvents(root, QEvent::PolishRequest);
    const QObjectList children = root->children();
    for (QObject* child : children) {
        if (child->isWidgetType()) {
            dropPolishRequests(static_cast<QWidget*>(child));
        }
    }
}

// Every widget from root down, each after its children.
void collectChildrenFirst(QWidget* root, QList<QPointer<QWidget>>& into) {
    const QObjectList children = root->children();
    for (QObject* child : children) {
        if (child->isWidgetType()) {
            collectChildrenFirst(static_cast<QWidget*>(child), into);
        }
    }
    into.append(root);
}

// Every widget from root down that showing root would show, each before its children: none that
// is hidden on purpose or a window of its own.
void collectShownParentsFirst(QWidget* root, QList<QPointer<QWidget>>& into) {
    into.append(root);
    const QObjectList children = root->children();
    for (QObject* child : children) {
        if (!child->isWidgetType()) {
            continue;
        }
        auto* widget = static_cast<QWidget*>(child);
        if (!widget->isWindow() && !widget->isHidden()) {
            collectShownParentsFirst(widget, into);
        }
    }
}

// What showing a widget does before it is shown: its layout places its children, and it gets the
// move and resize events it has missed while hidden. Showing it later finds nothing left to do,
// and a chart that lays itself out on a resize does so here, in a part of its own.
void layOutHidden(QWidget* widget) {
    if (QLayout* layout = widget->layout()) {
        layout->activate();
    }
    if (widget->testAttribute(Qt::WA_PendingMoveEvent)) {
        widget->setAttribute(Qt::WA_PendingMoveEvent, false);
        QMoveEvent moved(widget->pos(), QPoint());
        QCoreApplication::sendEvent(widget, &moved);
    }
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resized(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resized);
    }
}

// As when the component mounts on its first polish: a failure is logged, and the component is
// never built.
void mountLogged(OrvComponent* component) {
    try {
        component->mount();
    } catch (const std::exception& e) {
        qCCritical(lcOrvNavigator).noquote()
            << "Building" << component->metaObject()->className() << "failed:" << e.what();
    }
}

} // namespace

OrvNavigator::OrvNavigator(QWidget* parent)
    : QWidget(parent)
    , m_stack(new QStackedWidget(this))
    , m_prepareTimer(new QTimer(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    // A zero timer runs between the other events and timers of each turn, paints included.
    m_prepareTimer->setInterval(0);
    connect(m_prepareTimer, &QTimer::timeout, this, &OrvNavigator::preparePart);
}

OrvNavigator::~OrvNavigator() {
    if (m_key != nullptr) {
        m_key->detach(this);
    }
    // A page given to replaceWhenReady() is owned from then on, also before it joins the stack.
    if (QWidget* page = m_pending.data(); page != nullptr && m_step == Step::join) {
        delete page;
    }
}

void OrvNavigator::attachKey(OrvNavigatorKey& key) {
    m_key = &key;
    key.attach(this);
}

void OrvNavigator::setRoutes(OrvRouteMap routes) {
    m_routes = std::move(routes);
}

QWidget* OrvNavigator::pushNamed(const QString& name, std::any argument) {
    const OrvPageBuilder* builder = m_routes.find(name);
    if (builder == nullptr) {
        throw OrvRouteException(name, QStringLiteral("there is no route of that name"));
    }
    QWidget* page = (*builder)(OrvRouteSettings{name, std::move(argument)});
    if (page == nullptr) {
        throw OrvRouteException(name, QStringLiteral("the route built no page"));
    }
    push(page);
    return page;
}

void OrvNavigator::push(QWidget* page) {
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
}

void OrvNavigator::replace(QWidget* page) {
    QWidget* old = currentPage();
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    if (old != nullptr) {
        discard(old);
    }
}

void OrvNavigator::replaceWhenReady(QWidget* page) {
    if (QWidget* previous = m_pending.data()) {
        discard(previous);
    }
    m_pending = page;
    // Polished only once it is in the styled tree, so that each widget is polished once, with
    // the style it is shown in. It moves there in a turn of its own: moving a whole page below
    // a style sheet restyles every widget in it, which costs about as much as making them.
    dropPolishRequests(page);
    forgetPreparation();
    m_prepareTimer->start(0);
}

void OrvNavigator::adoptPending(QWidget* page) {
    // Hidden on purpose, so that showing the stack leaves it be.
    page->setParent(m_stack);
    page->hide();
    dropPolishRequests(page);
    m_step = Step::mount;
    m_toMount = {page};
}

void OrvNavigator::preparePart() {
    QWidget* page = m_pending.data();
    if (page == nullptr) {
        m_prepareTimer->stop();
        forgetPreparation();
        return;
    }
    QElapsedTimer part;
    part.start();
    // A part that ran long is followed by a pause, so that the window's own events and timers
    // get a turn before the next one; short parts follow each other at once.
    const auto pace = qScopeGuard([this, &part] {
        m_prepareTimer->setInterval(part.elapsed() > preparePartBudget.count() ? 1 : 0);
    });
    switch (m_step) {
    case Step::join:
        adoptPending(page);
        return;
    case Step::mount:
        // Parents first, as when Qt polishes a tree: a component may make or move its children
        // as it mounts, so they are read afterwards.
        while (!m_toMount.isEmpty() && part.elapsed() < preparePartBudget.count()) {
            if (QWidget* widget = m_toMount.takeLast().data()) {
                if (auto* component = qobject_cast<OrvComponent*>(widget)) {
                    mountLogged(component);
                }
                appendChildrenReversed(widget, m_toMount);
            }
        }
        // Mounting makes widgets.
        dropPolishRequests(page);
        if (m_toMount.isEmpty()) {
            collectChildrenFirst(page, m_unpolished);
            m_step = Step::polish;
        }
        return;
    case Step::polish:
        if (!m_unpolished.isEmpty()) {
            while (!m_unpolished.isEmpty() && part.elapsed() < preparePartBudget.count()) {
                if (QWidget* widget = m_unpolished.takeFirst().data()) {
                    widget->ensurePolished();
                }
            }
            return;
        }
        // At the size it will be shown at; hidden, it is left out of the stack's layout.
        page->resize(m_stack->size());
        collectShownParentsFirst(page, m_unlaid);
        m_step = Step::layOut;
        return;
    case Step::layOut:
        if (m_unlaid.isEmpty()) {
            // In a turn of its own: showing the page sends its show events, and the next turn
            // paints it.
            m_prepareTimer->stop();
            m_pending.clear();
            forgetPreparation();
            replace(page);
            return;
        }
        while (!m_unlaid.isEmpty() && part.elapsed() < preparePartBudget.count()) {
            if (QWidget* widget = m_unlaid.takeFirst().data()) {
                layOutHidden(widget);
            }
        }
        return;
    }
}

void OrvNavigator::forgetPreparation() {
    m_toMount.clear();
    m_unpolished.clear();
    m_unlaid.clear();
    m_step = Step::join;
}

bool OrvNavigator::pop() {
    if (!canPop()) {
        return false;
    }
    QWidget* top = currentPage();
    m_stack->setCurrentIndex(m_stack->count() - 2);
    discard(top);
    return true;
}

QWidget* OrvNavigator::currentPage() const {
    return m_stack->count() > 0 ? m_stack->widget(m_stack->count() - 1) : nullptr;
}

int OrvNavigator::depth() const {
    return m_stack->count();
}

QList<QWidget*> OrvNavigator::pages() const {
    QList<QWidget*> result;
    for (int i = 0; i < m_stack->count(); ++i) {
        result << m_stack->widget(i);
    }
    return result;
}

OrvNavigator* OrvNavigator::of(const QWidget* context) {
    for (QWidget* w = context != nullptr ? context->parentWidget() : nullptr; w != nullptr;
         w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<OrvNavigator*>(w)) {
            return navigator;
        }
    }
    return nullptr;
}

void OrvNavigator::discard(QWidget* page) {
    if (page == m_pending) {
        m_pending.clear();
        forgetPreparation();
        m_prepareTimer->stop();
    }
    m_stack->removeWidget(page);
    page->hide();
    OrvComponent::deactivateTree(page);
    page->deleteLater();
}

} // namespace tallyscope
