#pragma once

#include "frame/binding/platform_service.h"

#include <QStringList>

#include <memory>
#include <vector>

class QWidget;

namespace tallyscope {

// Platform services by registration name, in the order they were registered. A service
// registered again under its name takes the place of the one before.
class PlatformServiceRegistry {
public:
    PlatformServiceRegistry() = default;
    PlatformServiceRegistry(const PlatformServiceRegistry&) = delete;
    PlatformServiceRegistry& operator=(const PlatformServiceRegistry&) = delete;
    virtual ~PlatformServiceRegistry() = default;

    void registerService(std::shared_ptr<PlatformService> service);
    QStringList names() const;
    // nullptr when nothing is registered under name.
    std::shared_ptr<PlatformService> maybeService(const QString& name) const;
    // NotImplementedException naming the service when nothing is registered under name.
    std::shared_ptr<PlatformService> service(const QString& name) const;

    // The library's own halves of the services, registered when it starts.
    static PlatformServiceRegistry& inProcess();

private:
    std::vector<std::shared_ptr<PlatformService>> m_services;
};

// The registry the program hands the library: the native halves of the services and the view
// host, the widget of the main window that the library fills with its screen tree. The program
// makes it before it runs the library's entry and keeps it while the window lives.
class NativeServiceRegistry : public PlatformServiceRegistry {
public:
    explicit NativeServiceRegistry(QWidget* viewHost);
    ~NativeServiceRegistry() override;

    QWidget* viewHost() const { return m_viewHost; }

    // The registry of the running program; nullptr when there is none (a test without it).
    static NativeServiceRegistry* current();

private:
    QWidget* m_viewHost;
};

} // namespace tallyscope
