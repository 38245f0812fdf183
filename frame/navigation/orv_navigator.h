#pragma once

#include "frame/navigation/orv_route_map.h"

#include <QList>
#include <QWidget>

#include <any>

class QStackedWidget;

namespace tallyscope {

class OrvNavigatorKey;

// A stack of pages, the top one shown, with named routes. Pages are children of the navigator,
// so they find the providers above it. A page that leaves the stack leaves the tree at once and
// is deleted later (it may be on the call stack: its own back button).
class OrvNavigator : public QWidget {
    Q_OBJECT

public:
    explicit OrvNavigator(QWidget* parent = nullptr);
    ~OrvNavigator() override;

    // key yields this navigator from now on, until the navigator is gone.
    void attachKey(OrvNavigatorKey& key);

    void setRoutes(OrvRouteMap routes);
    const OrvRouteMap& routes() const { return m_routes; }

    // Builds the page of the named route with the argument and shows it on top. An unknown
    // route, or a builder that fails (a missing argument), throws and leaves the stack as it
    // was: OrvRouteException naming the route, or the builder's own failure.
    QWidget* pushNamed(const QString& name, std::any argument = {});
    void push(QWidget* page);
    // Puts page in the place of the top page (or shows it first when there is none); the page it
    // replaces is gone, with no way back to it.
    void replace(QWidget* page);
    // Removes the top page. The last page stays: returns false and changes nothing.
    bool pop();
    bool canPop() const { return depth() > 1; }

    QWidget* currentPage() const;
    int depth() const;
    // Bottom first.
    QList<QWidget*> pages() const;

    // The nearest navigator above context.
    static OrvNavigator* of(const QWidget* context);

private:
    void discard(QWidget* page);

    QStackedWidget* m_stack;
    OrvRouteMap m_routes;
    OrvNavigatorKey* m_key = nullptr;
};

} // namespace tallyscope
