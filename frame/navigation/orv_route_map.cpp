/*
 * Routes are kept in a vector of name and builder pairs and searched linearly, which preserves
 * insertion order. The constructor and insertAll both go through insert, so a duplicate name
 * replaces the builder instead of adding a second entry.
 */
#include "frame/navigation/orv_route_map.h"

#include <algorithm>

namespace tallyscope {

OrvRouteMap::OrvRouteMap(std::initializer_list<std::pair<QString, OrvPageBuilder>> routes) {
    // With {"/a", f}, {"/b", g}, {"/a", h}, the map ends as /a→h, /b→g, and /a stays first.
    for (const auto& [name, builder] : routes) {
        insert(name, builder);
    }
}

void OrvRouteMap::insert(const QString& name, OrvPageBuilder builder) {
    const auto found = std::find_if(m_routes.begin(), m_routes.end(),
                                    [&](const auto& route) { return route.first == name; });
    // Replacing the builder in place keeps the name's first position.
    if (found != m_routes.end()) {
        found->second = std::move(builder);
    } else {
        m_routes.emplace_back(name, std::move(builder));
    }
}

void OrvRouteMap::insertAll(const OrvRouteMap& other) {
    for (const auto& [name, builder] : other.m_routes) {
        insert(name, builder);
    }
}

// The returned pointer points into the vector, and a later insert that appends may invalidate it.
const OrvPageBuilder* OrvRouteMap::find(const QString& name) const {
    const auto found = std::find_if(m_routes.begin(), m_routes.end(),
                                    [&](const auto& route) { return route.first == name; });
    return found != m_routes.end() ? &found->second : nullptr;
}

QStringList OrvRouteMap::names() const {
    QStringList result;
    for (const auto& route : m_routes) {
        result << route.first;
    }
    return result;
}

} // namespace tallyscope
