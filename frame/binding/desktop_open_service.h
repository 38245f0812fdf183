#pragma once

#include "frame/binding/platform_service.h"

namespace tallyscope {

// Opens a file with its default application or a web address in the browser, through the
// desktop's own handler. One method, "open", with the path or address; answers whether the
// desktop took it.
class DesktopOpenService : public PlatformService {
public:
    enum class Target { file, webAddress };

    DesktopOpenService(QString name, Target target);

    QString name() const override { return m_name; }
    QCoro::Task<QVariant> invoke(QString method, QVariantList arguments) override;

private:
    QString m_name;
    Target m_target;
};

} // namespace tallyscope
