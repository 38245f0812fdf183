#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

class QVBoxLayout;

namespace tallyscope {

// Base of every component: a widget that makes its children once (in its constructor, or in
// initState() when making them needs a look-up) and pushes its current values into them in
// rebuild(), which runs at most once per pass of the microtask queue after scheduleRebuild().
// A rebuild keeps the children, and with them typed text, focus, scroll positions and
// selections; it replaces a child only where the kind of child changes (ensureView). Theme and
// language changes arrive as PaletteChange/StyleChange and LanguageChange, not as rebuilds.
//
// A component enters the screen tree ("mounts") on its first polish, or earlier through mount(),
// mountTree() or a provider look-up that passes it. Qt polishes a shown window parents first,
// and every new widget on the event-loop turn after its construction at the latest, so a tree
// must be assembled within the turn in which its components are made. Mounting runs initState()
// and then the first rebuild(). Look-ups from a component therefore belong in initState() and
// rebuild(), not in its constructor.
//
// A component leaves the tree for good when it is destroyed or when the view that held it is
// replaced (deactivateTree()); from then on isInTree() is false and scheduled work is skipped.
class OrvComponent : public QWidget {
    Q_OBJECT

public:
    explicit OrvComponent(QWidget* parent = nullptr);
    ~OrvComponent() override;

    // Runs initState() and the first rebuild() once; later calls do nothing. Failures reach the
    // caller (a failure while mounting from the event loop is logged instead); a component whose
    // initState() failed is never built.
    void mount();
    // Mounts root, when it is a component, and every component below it, parents first.
    static void mountTree(QWidget* root);
    // Takes root and every component below it out of the tree ahead of their deletion.
    static void deactivateTree(QWidget* root);

    bool isMounted() const { return m_mounted; }
    // Mounted, not being destroyed, and not inside a subtree that has left the tree.
    bool isInTree() const;
    // For any widget: alive, and neither it nor an enclosing component has left the tree; a
    // component must also be mounted.
    static bool isInTree(const QWidget* widget);

    // Marks the component for rebuilding: rebuild() runs once in the next pass of the microtask
    // queue (after its microtasks, parents before children), however often this is called
    // before. Ignored before mounting (mounting builds anyway) and after leaving the tree.
    void scheduleRebuild();
    bool isRebuildScheduled() const { return m_rebuildScheduled; }

    // The content shown through setView(), if any.
    QWidget* view() const { return m_view.data(); }

    // Runs callback once after the next paint of this component's window, if the component is
    // then still in the tree; then runs afterwards, if given, while the component is alive,
    // whether in the tree or not. Does not itself ask for a paint.
    void postFrameCallback(std::function<void()> callback, std::function<void()> afterwards = {});

    // A provider this component depends on (see maybeOf with depend) has a new value.
    // Rebuilds by default.
    virtual void didChangeDependencies();

protected:
    virtual void initState() {}
    virtual void rebuild() {}

    // Shows widget as the component's only content, filling it. The same widget as before is
    // kept as it is (its state survives); a different one replaces the old content, which
    // leaves the tree at once and is deleted later.
    void setView(QWidget* widget);

    // The view when it is a W; otherwise the W that make() returns becomes the view. rebuild()
    // uses it to keep its content (typed text, focus, scroll position, selection) and replace it
    // only where the kind of content changes.
    template <class W, class Make>
    W* ensureView(Make&& make) {
        if (auto* current = dynamic_cast<W*>(view())) {
            return current;
        }
        W* made = std::forward<Make>(make)();
        setView(made);
        return made;
    }

    // For subclass destructors: marks the component as leaving before they release anything.
    void beginLeaving() { m_leaving = true; }
    // Deletes every child widget now, so that components below are gone before this one
    // releases what they use.
    void destroySubtree();

    bool event(QEvent* event) override;

private:
    void performRebuild();

    QPointer<QWidget> m_view;
    QVBoxLayout* m_layout = nullptr;
    bool m_mounted = false;
    bool m_leaving = false;
    bool m_rebuildScheduled = false;
    bool m_initFailed = false;
};

} // namespace tallyscope
