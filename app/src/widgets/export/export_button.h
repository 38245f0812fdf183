#pragma once

#include <QWidget>

class QAction;
class QMenu;

namespace tallyscope {

class CommandAction;
class OrvButton;
class OrvTooltip;

// The app bar's "Export…" icon button for the export command: the command (a press, or its
// shortcut) opens a menu below the button offering the exports, the figures in view as CSV and
// the whole dashboard as PNG. The button's tool tip, accessible name and menu title follow the
// command's texts, the entries those of their actions.
class ExportButton : public QWidget {
    Q_OBJECT

public:
    ExportButton(CommandAction* open, QAction* exportCsv, QAction* exportDashboardPng,
                 QWidget* parent = nullptr);

    // Opens the menu below the button.
    void openMenu();

    OrvButton* button() const { return m_button; }
    QMenu* menu() const { return m_menu; }
    QAction* csvAction() const { return m_csv; }
    QAction* dashboardPngAction() const { return m_dashboardPng; }

private:
    void follow();

    CommandAction* m_open;
    OrvButton* m_button;
    OrvTooltip* m_tooltip;
    QMenu* m_menu;
    QAction* m_csv;
    QAction* m_dashboardPng;
};

} // namespace tallyscope
