#pragma once

#include "frame/navigation/orv_route_settings.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

namespace tallyscope {

// Route names and the builders of their pages, in the order they were first added. Adding a
// name that is already there replaces its builder in place.
class OrvRouteMap {
public:
    OrvRouteMap() = default;
    OrvRouteMap(std::initializer_list<std::pair<QString, OrvPageBuilder>> routes);

    void insert(const QString& name, OrvPageBuilder builder);
    // Every route of other, in its order; same names replace.
    void insertAll(const OrvRouteMap& other);

    bool contains(const QString& name) const { return find(name) != nullptr; }
    // The builder of the route; nothing when there is no such route.
    const OrvPageBuilder* find(const QString& name) const;
    QStringList names() const;
    int size() const { return static_cast<int>(m_routes.size()); }
    bool isEmpty() const { return m_routes.empty(); }

private:
    std::vector<std::pair<QString, OrvPageBuilder>> m_routes;
};

} // namespace tallyscope
