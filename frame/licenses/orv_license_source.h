#pragma once

#include "frame/licenses/orv_package_license.h"

#include <QCoro/QCoroTask>
#include <QList>

class QWidget;

namespace tallyscope {

class OrvLicenseRegistry;

// Where the about page reads the licences of the program from: every package's record, in
// ascending order of package name compared without regard to case. The records arrive on a
// later event-loop turn, never within the call.
class OrvLicenseSource {
public:
    virtual ~OrvLicenseSource() = default;

    virtual QCoro::Task<QList<OrvPackageLicense>> packages() = 0;

    // The source provided above context (OrvProvider<OrvLicenseSource>), else the program's own
    // compiled-in licences.
    static OrvLicenseSource& of(const QWidget* context);
};

// A licence source over a registry, which must outlive it.
class OrvRegistryLicenseSource : public OrvLicenseSource {
public:
    explicit OrvRegistryLicenseSource(const OrvLicenseRegistry& registry);

    QCoro::Task<QList<OrvPackageLicense>> packages() override;

private:
    const OrvLicenseRegistry& m_registry;
};

} // namespace tallyscope
