#include "frame/licenses/orv_license_source.h"

#include "frame/licenses/orv_license_registry.h"
#include "state/orv_provider.h"

#include <QCoro/QCoroTimer>

#include <chrono>

namespace tallyscope {

OrvLicenseSource& OrvLicenseSource::of(const QWidget* context) {
    if (OrvLicenseSource* provided = OrvProvider<OrvLicenseSource>::maybeOf(context)) {
        return *provided;
    }
    static OrvRegistryLicenseSource compiledIn(OrvLicenseRegistry::compiledIn());
    return compiledIn;
}

OrvRegistryLicenseSource::OrvRegistryLicenseSource(const OrvLicenseRegistry& registry)
    : m_registry(registry) {}

QCoro::Task<QList<OrvPackageLicense>> OrvRegistryLicenseSource::packages() {
    // Read before waiting: the source may be gone when the task resumes.
    QList<OrvPackageLicense> records = m_registry.packages();
    // Like a platform source, the answer comes on a later turn, so no caller can come to rely
    // on having it within its own call.
    QCoro::Task<> turn = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await turn;
    co_return records;
}

} // namespace tallyscope
