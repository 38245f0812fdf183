#pragma once

#include "core/not_implemented_exception.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace tallyscope {

// One platform service as the application calls it: named methods with arguments, answered
// asynchronously, as the platform's side of a service answers through a message channel.
class PlatformService {
public:
    virtual ~PlatformService() = default;

    // The registration name ("clipboard", "preferences store", …).
    virtual QString name() const = 0;
    // NotImplementedException, naming the service and the method, for a method it lacks.
    virtual QCoro::Task<QVariant> invoke(QString method, QVariantList arguments) = 0;
};

// The failure of a call to a method the service does not have.
inline NotImplementedException unknownMethod(const QString& service, const QString& method) {
    return NotImplementedException(
        QStringLiteral("%1.%2: the %1 service has no such method").arg(service, method));
}

} // namespace tallyscope
