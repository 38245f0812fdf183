#pragma once

#include <QString>

#include <stdexcept>

namespace tallyscope {

// A route that cannot be opened: no such route, or its page cannot be built (a required
// argument is missing). The message names the route: Route "/about": <reason>.
class OrvRouteException : public std::runtime_error {
public:
    OrvRouteException(QString route, QString reason);

    const QString& route() const { return m_route; }
    const QString& reason() const { return m_reason; }

private:
    QString m_route;
    QString m_reason;
};

} // namespace tallyscope
