#pragma once

#include "frame/binding/platform_service.h"

namespace tallyscope {

// The platform's directories for this program: "applicationSupport", "cache", "documents" and
// "temporary", each answered with its path (the folder need not exist yet).
class PlatformDirectoriesService : public PlatformService {
public:
    QString name() const override { return QStringLiteral("platform directories"); }
    QCoro::Task<QVariant> invoke(QString method, QVariantList arguments) override;
};

} // namespace tallyscope
