#pragma once

#include "frame/models/i_application.h"

namespace tallyscope {

// The application service on the key-value preferences store that OrvPreferences uses: every call
// opens a fresh handle and performs one read or one write, with the key unchanged. Holds nothing.
class ApplicationImpl : public IApplication {
public:
    QCoro::Task<QString> getCookie(QString name) override;
    QCoro::Task<> setCookie(QString name, QString value) override;
};

} // namespace tallyscope
