/*
 * Holds at most one window service in a static shared pointer. Registering replaces it and
 * unregister clears it. While it is empty, service() throws and maybeService() returns null.
 */
#include "frame/binding/window_service_registry.h"

#include "frame/binding/window_service_error.h"

#include <utility>

namespace tallyscope {

namespace {

std::shared_ptr<IWindowService>& registered() {
    static std::shared_ptr<IWindowService> service;
    return service;
}

} // namespace

void WindowServiceRegistry::registerService(std::shared_ptr<IWindowService> service) {
    registered() = std::move(service);
}

void WindowServiceRegistry::unregister() {
    registered().reset();
}

std::shared_ptr<IWindowService> WindowServiceRegistry::service() {
    if (!registered()) {
        throw WindowServiceError(QStringLiteral("the window-management service is not registered"));
    }
    // Callers get a shared copy, so unregistering does not destroy a service still in use.
    return registered();
}

std::shared_ptr<IWindowService> WindowServiceRegistry::maybeService() {
    return registered();
}

} // namespace tallyscope
