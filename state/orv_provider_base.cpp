/*
 * Implements the untyped half of a provider node. It wraps the enclosed widget, keeps the
 * subscribed components as QPointers, tells the ones still in the tree about changes, and walks
 * parent widgets upward to find a node by its exact provided type.
 */
#include "state/orv_provider_base.h"

namespace tallyscope {

OrvProviderBase::OrvProviderBase(QWidget* parent)
    : OrvComponent(parent) {}

void OrvProviderBase::enclose(QWidget* child) {
    if (child == nullptr) {
        // A provider needs a view even without a child. An empty zero-size widget fills that place
        // without taking room.
        child = new QWidget;
        child->setFixedSize(0, 0);
    }
    setView(child);
}

OrvProviderBase::~OrvProviderBase() = default;

void OrvProviderBase::addDependent(OrvComponent* component) {
    if (component == nullptr || hasDependent(component)) {
        return;
    }
    // Entries whose component was destroyed are pruned before appending, so the list does not keep
    // growing with null pointers.
    m_dependents.removeIf([](const QPointer<OrvComponent>& p) { return p.isNull(); });
    m_dependents.append(component);
}

bool OrvProviderBase::hasDependent(const OrvComponent* component) const {
    for (const auto& p : m_dependents) {
        if (p.data() == component) {
            return true;
        }
    }
    return false;
}

void OrvProviderBase::notifyDependents() {
    // Loops over a copy, because a didChangeDependencies call may subscribe components and change
    // m_dependents during the loop.
    const auto dependents = m_dependents;
    for (const auto& p : dependents) {
        if (OrvComponent* component = p.data(); component != nullptr && component->isInTree()) {
            component->didChangeDependencies();
        }
    }
}

OrvProviderBase* OrvProviderBase::find(const QWidget* context, const std::type_info& type) {
    if (context == nullptr) {
        return nullptr;
    }
    // Starts at the parent, so a node never finds itself. The first match wins, which makes inner
    // providers shadow outer ones.
    for (QWidget* w = context->parentWidget(); w != nullptr; w = w->parentWidget()) {
        auto* node = qobject_cast<OrvProviderBase*>(w);
        if (node != nullptr && node->providedType() == type) {
            node->mount();
            return node;
        }
    }
    return nullptr;
}

OrvComponent* OrvProviderBase::nearestComponent(const QWidget* context) {
    for (QWidget* w = const_cast<QWidget*>(context); w != nullptr; w = w->parentWidget()) {
        if (auto* component = qobject_cast<OrvComponent*>(w)) {
            return component;
        }
    }
    return nullptr;
}

} // namespace tallyscope
