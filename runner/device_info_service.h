#pragma once

#include "frame/binding/platform_service.h"

namespace tallyscope {

// What the program runs on: "info" answers the operating system's name and kernel, the
// processor architecture and the host name.
class DeviceInfoService : public PlatformService {
public:
    QString name() const override { return QStringLiteral("device info"); }
    QCoro::Task<QVariant> invoke(QString method, QVariantList arguments) override;
};

} // namespace tallyscope
