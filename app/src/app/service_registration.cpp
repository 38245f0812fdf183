/*
 * Builds the default list of six registrations and runs any such list, catching every failure.
 * Each in-process entry is a closure that, when run, constructs its service from captured
 * arguments and registers it with the in-process PlatformServiceRegistry. The preferences entry
 * registers the file store instead. registerServices turns each exception into a single line on
 * the error stream.
 */
#include "app/service_registration.h"

#include "core/not_implemented_exception.h"
#include "frame/binding/desktop_open_service.h"
#include "frame/binding/platform_directories_service.h"
#include "frame/binding/platform_service_registry.h"
#include "frame/binding/unavailable_platform_service.h"
#include "frame/preferences/key_value_store_registry.h"

#include <exception>
#include <memory>

namespace tallyscope {

namespace {

// The arguments are captured by value, so they outlive this call, and every run of the closure
// registers a new service instance.
template <class Service, class... Arguments>
std::function<void()> inProcess(Arguments... arguments) {
    return [=] {
        PlatformServiceRegistry::inProcess().registerService(
            std::make_shared<Service>(arguments...));
    };
}

// Rethrows to recover the type: a NotImplementedException gives its message, a std::exception
// gives what() read as UTF-8, and anything else gives a fixed text.
QString describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const NotImplementedException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

QList<ServiceRegistration> inProcessServiceRegistrations() {
    using Target = DesktopOpenService::Target;
    return {
        {QStringLiteral("file picker"),
         inProcess<UnavailablePlatformService>(QStringLiteral("file picker"))},
        {QStringLiteral("file selector"),
         inProcess<UnavailablePlatformService>(QStringLiteral("file selector"))},
        {QStringLiteral("open file"),
         inProcess<DesktopOpenService>(QStringLiteral("open file"), Target::file)},
        {QStringLiteral("platform directories"), inProcess<PlatformDirectoriesService>()},
        {QStringLiteral("preferences store"), [] { KeyValueStoreRegistry::registerFileStore(); }},
        {QStringLiteral("web addresses"),
         inProcess<DesktopOpenService>(QStringLiteral("web addresses"), Target::webAddress)},
    };
}

void registerServices(const QList<ServiceRegistration>& registrations, QTextStream& errors) {
    for (const auto& registration : registrations) {
        try {
            // catch (...) reports any thrown type, not only std::exception, so one failing service
            // never stops the loop.
            registration.registerService();
        } catch (...) {
            // For example: "tallyscope: could not register the open file service: <message>; the
            // program may not work as expected".
            errors << "tallyscope: could not register the " << registration.service
                   << " service: " << describe(std::current_exception())
                   << "; the program may not work as expected\n";
            // Flushed per failure so each line is written at once, not held in the stream's
            // buffer.
            errors.flush();
        }
    }
}

} // namespace tallyscope
