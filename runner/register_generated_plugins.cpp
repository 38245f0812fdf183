/*
 * Fills a native service registry with the eleven services that nativeServiceNames lists, in the
 * same order. Names with a native half here get that service; the others get an
 * UnavailablePlatformService under their name. The window service is made once and shared between
 * the window-service registry and the window-manager service.
 */
#include "register_generated_plugins.h"

#include "clipboard_service.h"
#include "device_info_service.h"
#include "preferences_store_service.h"
#include "screen_info_service.h"
#include "window_manager_service.h"

#include "frame/binding/desktop_open_service.h"
#include "frame/binding/platform_service_registry.h"
#include "frame/binding/qt_window_service.h"
#include "frame/binding/unavailable_platform_service.h"
#include "frame/binding/window_service_registry.h"

#include <QWidget>

#include <memory>

namespace tallyscope {

// Must stay in step with the registration order below. A new service goes into both places.
QStringList nativeServiceNames() {
    return {
        QStringLiteral("clipboard"),      QStringLiteral("device info"),
        QStringLiteral("file picker"),    QStringLiteral("file selector"),
        QStringLiteral("engine context"), QStringLiteral("open file"),
        QStringLiteral("screen info"),    QStringLiteral("preferences store"),
        QStringLiteral("data transfer"),  QStringLiteral("web addresses"),
        QStringLiteral("window manager"),
    };
}

void RegisterGeneratedPlugins(NativeServiceRegistry& registry) {
    using Target = DesktopOpenService::Target;
    // Registers an UnavailablePlatformService under the given name.
    const auto unavailable = [&](const char* name) {
        registry.registerService(
            std::make_shared<UnavailablePlatformService>(QString::fromLatin1(name)));
    };
    registry.registerService(std::make_shared<ClipboardService>());
    registry.registerService(std::make_shared<DeviceInfoService>());
    unavailable("file picker");
    unavailable("file selector");
    unavailable("engine context");
    // Both open services use one class and differ only in the target and the name they are given.
    registry.registerService(
        std::make_shared<DesktopOpenService>(QStringLiteral("open file"), Target::file));
    registry.registerService(std::make_shared<ScreenInfoService>());
    registry.registerService(std::make_shared<PreferencesStoreService>());
    unavailable("data transfer");
    registry.registerService(
        std::make_shared<DesktopOpenService>(QStringLiteral("web addresses"), Target::webAddress));
    // Takes the top-level window that holds the view host, so the view host must already sit in
    // its window. MainWindow sets it as the central widget before this call.
    auto window = std::make_shared<QtWindowService>(registry.viewHost()->window());
    WindowServiceRegistry::registerService(window);
    registry.registerService(std::make_shared<WindowManagerService>(std::move(window)));
}

} // namespace tallyscope
