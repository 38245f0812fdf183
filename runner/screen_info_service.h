#pragma once

#include "frame/binding/platform_service.h"

namespace tallyscope {

// The displays: "screens" answers one entry per screen, the primary first, with its name, its
// geometry and available geometry (x, y, width, height) and its device pixel ratio.
class ScreenInfoService : public PlatformService {
public:
    QString name() const override { return QStringLiteral("screen info"); }
    QCoro::Task<QVariant> invoke(QString method, QVariantList arguments) override;
};

} // namespace tallyscope
