/*
 * Gathers a snapshot of the host from QSysInfo into a map under four fixed keys. Arguments are
 * ignored, and "info" is the only method accepted.
 */
#include "device_info_service.h"

#include <QSysInfo>
#include <QVariantMap>

namespace tallyscope {

QCoro::Task<QVariant> DeviceInfoService::invoke(QString method, QVariantList) {
    if (method != u"info") {
        throw unknownMethod(name(), method);
    }
    co_return QVariantMap{
        {QStringLiteral("operatingSystem"), QSysInfo::prettyProductName()},
        {QStringLiteral("kernelVersion"), QSysInfo::kernelVersion()},
        {QStringLiteral("architecture"), QSysInfo::currentCpuArchitecture()},
        {QStringLiteral("hostName"), QSysInfo::machineHostName()},
    };
}

} // namespace tallyscope
