#include "device_info_service.h"

#include "core/not_implemented_exception.h"

#include <QSysInfo>
#include <QVariantMap>

namespace tallyscope {

QCoro::Task<QVariant> DeviceInfoService::invoke(QString method, QVariantList) {
    if (method != u"info") {
        throw NotImplementedException(
            QStringLiteral("device info.%1: the device info service has no such method")
                .arg(method));
    }
    co_return QVariantMap{
        {QStringLiteral("operatingSystem"), QSysInfo::prettyProductName()},
        {QStringLiteral("kernelVersion"), QSysInfo::kernelVersion()},
        {QStringLiteral("architecture"), QSysInfo::currentCpuArchitecture()},
        {QStringLiteral("hostName"), QSysInfo::machineHostName()},
    };
}

} // namespace tallyscope
