#pragma once

#include "frame/models/i_application.h"
#include "state/orv_type_name.h"

namespace tallyscope {

// The application service on the key-value preferences store that OrvPreferences uses: every call
// opens a fresh handle and performs one read or one write, with the key unchanged. Holds nothing.
class ApplicationImpl : public IApplication {
public:
    QCoro::Task<QString> getCookie(QString name) override;
    QCoro::Task<> setCookie(QString name, QString value) override;
};

// Look-up failures name the service as the rest of the system knows it.
template <>
struct OrvTypeName<ApplicationImpl> {
    static QString name() { return QStringLiteral("_ApplicationImpl"); }
};

} // namespace tallyscope
