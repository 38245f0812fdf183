/*
 * Formats the what() text from route and reason before both are moved into members, since the base
 * class is initialised first.
 */
#include "frame/navigation/orv_route_exception.h"

#include <utility>

namespace tallyscope {

OrvRouteException::OrvRouteException(QString route, QString reason)
    : std::runtime_error(QStringLiteral("Route \"%1\": %2").arg(route, reason).toStdString())
    , m_route(std::move(route))
    , m_reason(std::move(reason)) {}

} // namespace tallyscope
