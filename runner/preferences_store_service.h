#pragma once

#include "frame/binding/platform_service.h"

namespace tallyscope {

// The native half of the preferences store: the store the library registered with
// KeyValueStoreRegistry, one handle per call. "getString" and "getBool" take a key and answer
// the value (null when none is stored); "setString" and "setBool" take a key and a value.
class PreferencesStoreService : public PlatformService {
public:
    QString name() const override { return QStringLiteral("preferences store"); }
    QCoro::Task<QVariant> invoke(QString method, QVariantList arguments) override;
};

} // namespace tallyscope
