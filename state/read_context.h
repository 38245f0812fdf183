#pragma once

#include "state/orv_provider.h"

namespace tallyscope {

// The subscribing look-up: the value of the nearest provider of exactly T above context, with
// the nearest component at or above context subscribed to that provider. Throws
// OrvProviderNotFoundException "Provider not found: <T>" when no provider of T encloses context.
template <class T>
typename OrvProvider<T>::Argument watch(const QWidget* context) {
    OrvProvider<T>* node = OrvProvider<T>::findNode(context);
    if (node == nullptr) {
        throw OrvProviderNotFoundException::forWatch(orvTypeName<T>());
    }
    node->addDependent(OrvProviderBase::nearestComponent(context));
    return node->value();
}

} // namespace tallyscope
