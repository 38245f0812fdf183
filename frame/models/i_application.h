#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace tallyscope {

// The application service at the top of the provider tree: small persisted texts ("cookies")
// such as the window geometry and the user's locale.
class IApplication {
public:
    virtual ~IApplication() = default;

    // The text stored under name; "" when nothing is stored there.
    virtual QCoro::Task<QString> getCookie(QString name) = 0;
    // Completes when the store has accepted the value.
    virtual QCoro::Task<> setCookie(QString name, QString value) = 0;
};

} // namespace tallyscope
