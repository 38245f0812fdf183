#pragma once

#include "frame/binding/platform_service.h"

namespace tallyscope {

// The system clipboard's text: "getText" answers it, "setText" replaces it.
class ClipboardService : public PlatformService {
public:
    QString name() const override { return QStringLiteral("clipboard"); }
    QCoro::Task<QVariant> invoke(QString method, QVariantList arguments) override;
};

} // namespace tallyscope
