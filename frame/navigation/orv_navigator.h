#pragma once

#include "frame/navigation/orv_route_map.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <any>
#include <chrono>

class QStackedWidget;
class QTimer;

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
    // Like replace(), for a page too large to make ready in one turn of the event loop without
    // the window freezing: page waits hidden below the top page while its components are
    // mounted (parents first), its widgets polished (children first) and then laid out at the
    // navigator's size (parents first), a few at a time, one part per turn, so that the top page
    // goes on painting; then it takes the place of the page on top at that moment. page must be
    // given in the turn in which it was made. A page still waiting is deleted when another one is
    // given.
    void replaceWhenReady(QWidget* page);
    // A page given to replaceWhenReady() that has not taken its place yet.
    QWidget* pendingPage() const { return m_pending.data(); }
    // Removes the top page. The last page stays: returns false and changes nothing.
    bool pop();
    bool canPop() const { return depth() > 1; }

    QWidget* currentPage() const;
    int depth() const;
    // Bottom first.
    QList<QWidget*> pages() const;

    // The nearest navigator above context.
    static OrvNavigator* of(const QWidget* context);

    // How long one part of making a page ready may take at most, unless a single widget takes
    // longer.
    static constexpr std::chrono::milliseconds preparePartBudget{6};

private:
    void discard(QWidget* page);
    void preparePart();
    void adoptPending(QWidget* page);
    // Starts the making ready afresh: no widget left to visit, the page yet to join the stack.
    void forgetPreparation();

    QStackedWidget* m_stack;
    QTimer* m_prepareTimer;
    QPointer<QWidget> m_pending;
    // What making the pending page ready does next; before `mount` it has not joined the stack.
    enum class Step { join, mount, polish, layOut };
    Step m_step = Step::join;
    // The pending page's widgets still to visit: to mount, taken from the back (parents first);
    // then to polish, taken from the front (children first); then to lay out, from the front
    // (parents first).
    QList<QPointer<QWidget>> m_toMount;
    QList<QPointer<QWidget>> m_unpolished;
    QList<QPointer<QWidget>> m_unlaid;
    OrvRouteMap m_routes;
    OrvNavigatorKey* m_key = nullptr;
};

} // namespace tallyscope
