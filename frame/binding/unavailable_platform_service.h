#pragma once

#include "frame/binding/platform_service.h"

namespace tallyscope {

// A service this platform has no counterpart for: it is registered, so the order of
// registration holds, and every call fails with a NotImplementedException that names it.
class UnavailablePlatformService : public PlatformService {
public:
    explicit UnavailablePlatformService(QString name);

    QString name() const override { return m_name; }
    QCoro::Task<QVariant> invoke(QString method, QVariantList arguments) override;

private:
    QString m_name;
};

} // namespace tallyscope
