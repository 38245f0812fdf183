/*
 * Registers a named placeholder whose every call throws a NotImplementedException naming the
 * service and the method.
 */
#include "frame/binding/unavailable_platform_service.h"

#include "core/not_implemented_exception.h"

#include <utility>

namespace tallyscope {

UnavailablePlatformService::UnavailablePlatformService(QString name)
    : m_name(std::move(name)) {}

QCoro::Task<QVariant> UnavailablePlatformService::invoke(QString method, QVariantList) {
    throw NotImplementedException(
        QStringLiteral("%1.%2: the %1 service is not available on this platform")
            .arg(m_name, method));
    // Never reached; this co_return is what makes the function a coroutine.
    co_return QVariant();
}

} // namespace tallyscope
