#include "frame/navigation/orv_navigator.h"

#include "frame/navigation/orv_navigator_key.h"
#include "state/orv_component.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace tallyscope {

OrvNavigator::OrvNavigator(QWidget* parent)
    : QWidget(parent)
    , m_stack(new QStackedWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
}

OrvNavigator::~OrvNavigator() {
    if (m_key != nullptr) {
        m_key->detach(this);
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
    m_stack->removeWidget(page);
    page->hide();
    OrvComponent::deactivateTree(page);
    page->deleteLater();
}

} // namespace tallyscope
