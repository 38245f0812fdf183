/*
 * Keeps platform services in a vector that is searched linearly by name. It also tracks one
 * process-wide NativeServiceRegistry through a static pointer. Each new instance claims that
 * pointer when it is constructed and releases it on destruction only if it still holds it.
 */
#include "frame/binding/platform_service_registry.h"

#include "core/not_implemented_exception.h"

#include <algorithm>
#include <utility>

namespace tallyscope {

namespace {

// A function-local static, so the pointer starts null and every caller shares it.
NativeServiceRegistry*& currentNative() {
    static NativeServiceRegistry* registry = nullptr;
    return registry;
}

} // namespace

void PlatformServiceRegistry::registerService(std::shared_ptr<PlatformService> service) {
    const QString name = service->name();
    // Replacing in place keeps the first registration's position in names(). For example,
    // registering A, then B, then a new A gives the new A followed by B.
    const auto same = std::find_if(m_services.begin(), m_services.end(),
                                   [&](const auto& each) { return each->name() == name; });
    if (same != m_services.end()) {
        *same = std::move(service);
    } else {
        m_services.push_back(std::move(service));
    }
}

QStringList PlatformServiceRegistry::names() const {
    QStringList names;
    for (const auto& service : m_services) {
        names.append(service->name());
    }
    return names;
}

std::shared_ptr<PlatformService> PlatformServiceRegistry::maybeService(const QString& name) const {
    const auto found = std::find_if(m_services.begin(), m_services.end(),
                                    [&](const auto& each) { return each->name() == name; });
    return found != m_services.end() ? *found : nullptr;
}

std::shared_ptr<PlatformService> PlatformServiceRegistry::service(const QString& name) const {
    auto found = maybeService(name);
    if (!found) {
        throw NotImplementedException(QStringLiteral("the %1 service is not registered").arg(name));
    }
    return found;
}

PlatformServiceRegistry& PlatformServiceRegistry::inProcess() {
    // This is made on first call, apart from any NativeServiceRegistry.
    static PlatformServiceRegistry registry;
    return registry;
}

NativeServiceRegistry::NativeServiceRegistry(QWidget* viewHost)
    : m_viewHost(viewHost) {
    currentNative() = this;
}

NativeServiceRegistry::~NativeServiceRegistry() {
    // A registry constructed later has already taken the slot. Clearing it here would leave
    // current() null while that registry lives.
    if (currentNative() == this) {
        currentNative() = nullptr;
    }
}

NativeServiceRegistry* NativeServiceRegistry::current() {
    return currentNative();
}

} // namespace tallyscope
