#pragma once

#include "frame/binding/platform_service.h"

#include <memory>

namespace tallyscope {

class IWindowService;

// The window-management service by name, over the one the frame uses (WindowServiceRegistry):
// "getBounds" (x, y, width, height), "setTitle", "show", "focus" and "destroy".
class WindowManagerService : public PlatformService {
public:
    explicit WindowManagerService(std::shared_ptr<IWindowService> window);

    QString name() const override { return QStringLiteral("window manager"); }
    QCoro::Task<QVariant> invoke(QString method, QVariantList arguments) override;

private:
    std::shared_ptr<IWindowService> m_window;
};

} // namespace tallyscope
