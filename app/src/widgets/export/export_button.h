#pragma once

#include "state/orv_component.h"

#include <functional>

class QAction;
class QMenu;

namespace tallyscope {

class OrvButton;
class OrvTooltip;

// The app bar's "Export…" icon button: a press opens a menu offering the figures in view as
// CSV and the whole dashboard as PNG; each entry calls its action.
class ExportButton : public OrvComponent {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    ExportButton(Action exportCsv, Action exportDashboardPng, QWidget* parent = nullptr);

    // Opens the menu below the button (the press and the keyboard shortcut).
    void openMenu();

    OrvButton* button() const { return m_button; }
    QMenu* menu() const { return m_menu; }
    QAction* csvAction() const { return m_csv; }
    QAction* dashboardPngAction() const { return m_dashboardPng; }

protected:
    void rebuild() override;
    void changeEvent(QEvent* event) override;

private:
    void refreshTexts();

    OrvButton* m_button;
    OrvTooltip* m_tooltip;
    QMenu* m_menu;
    QAction* m_csv;
    QAction* m_dashboardPng;
};

} // namespace tallyscope
