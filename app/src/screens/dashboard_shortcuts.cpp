#include "screens/dashboard_shortcuts.h"

#include <QKeySequence>
#include <QLoggingCategory>
#include <QShortcut>
#include <QWidget>

#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcDashboardShortcuts, "DashboardShortcuts")

} // namespace

DashboardShortcuts::DashboardShortcuts(QWidget* screen, Actions actions)
    : QObject(screen) {
    bind(screen, QKeySequence(Qt::CTRL | Qt::Key_R), std::move(actions.reload));
    bind(screen, QKeySequence(Qt::CTRL | Qt::Key_F), std::move(actions.focusSearch));
    bind(screen, QKeySequence(Qt::CTRL | Qt::Key_E), std::move(actions.openExport));
    bind(screen, QKeySequence(Qt::CTRL | Qt::Key_D), std::move(actions.toggleDarkMode));
    bind(screen, QKeySequence(Qt::Key_Escape), std::move(actions.clearFilters));
    bind(screen, QKeySequence(Qt::Key_F1), actions.toggleHelp);
    bind(screen, QKeySequence(Qt::Key_Question), std::move(actions.toggleHelp));
}

void DashboardShortcuts::bind(QWidget* screen, const QKeySequence& keys, Action action) {
    if (!action) {
        return;
    }
    // A shortcut of the window, owned by the screen: Qt offers it only while the screen is
    // visible, so a page pushed over the dashboard does not get it.
    auto* shortcut = new QShortcut(keys, screen);
    shortcut->setContext(Qt::WindowShortcut);
    // No exception may pass the signal.
    connect(shortcut, &QShortcut::activated, this, [action = std::move(action), keys] {
        try {
            action();
        } catch (const std::exception& e) {
            qCCritical(lcDashboardShortcuts).noquote()
                << "The shortcut" << keys.toString() << "failed:" << e.what();
        }
    });
    m_shortcuts << shortcut;
}

} // namespace tallyscope
