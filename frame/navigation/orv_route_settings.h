#pragma once

#include "frame/navigation/orv_route_exception.h"
#include "state/orv_type_name.h"

#include <QString>

#include <any>
#include <functional>

class QWidget;

namespace tallyscope {

// The route a page is opened with: its name and the argument it was pushed with, if any.
struct OrvRouteSettings {
    QString name;
    std::any argument;
};

// Builds a new page for a route. May throw (OrvRouteException for a missing argument).
using OrvPageBuilder = std::function<QWidget*(const OrvRouteSettings& route)>;

// The route's argument as a T; OrvRouteException naming the route when it carries none or
// another type.
template <class T>
const T& requiredArgument(const OrvRouteSettings& route) {
    if (const T* argument = std::any_cast<T>(&route.argument)) {
        return *argument;
    }
    throw OrvRouteException(
        route.name, QStringLiteral("the page needs an argument of type %1").arg(orvTypeName<T>()));
}

// The route's argument as a T, or nothing when it carries none; OrvRouteException when it
// carries another type.
template <class T>
const T* optionalArgument(const OrvRouteSettings& route) {
    if (!route.argument.has_value()) {
        return nullptr;
    }
    return &requiredArgument<T>(route);
}

} // namespace tallyscope
