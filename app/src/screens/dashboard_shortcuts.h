#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QShortcut;
class QWidget;

namespace tallyscope {

// The dashboard's keyboard shortcuts: Ctrl+R, Ctrl+F, Ctrl+E, Ctrl+D, Escape, F1 and "?". They
// work anywhere in the screen's window while the screen is shown; a focused text field that
// uses a key itself (typing "?", Escape in a search with text) keeps it.
class DashboardShortcuts : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    // An empty action leaves its key unbound.
    struct Actions {
        Action reload;
        Action focusSearch;
        Action openExport;
        Action toggleDarkMode;
        Action clearFilters;
        Action toggleHelp;
    };

    DashboardShortcuts(QWidget* screen, Actions actions);

    QList<QShortcut*> shortcuts() const { return m_shortcuts; }

private:
    void bind(QWidget* screen, const QKeySequence& keys, Action action);

    QList<QShortcut*> m_shortcuts;
};

} // namespace tallyscope
