/*
 * Builds the export control: an icon button whose press triggers the open command, and the
 * command's triggered signal pops up a menu with the CSV and dashboard PNG actions beneath the
 * button. The command's changed signal keeps the tool tip, accessible name and menu title in step
 * with its texts.
 */
#include "widgets/export/export_button.h"

#include "frame/components/control/orv_button.h"
#include "frame/components/overlay/orv_tooltip.h"
#include "widgets/appbar/command_action.h"

#include <QMenu>
#include <QVBoxLayout>

namespace tallyscope {

ExportButton::ExportButton(CommandAction* open, QAction* exportCsv, QAction* exportDashboardPng,
                           QWidget* parent)
    : QWidget(parent)
    , m_open(open)
    , m_button(OrvButton::icon(OrvIcons::download, [open] { open->trigger(); }))
    , m_tooltip(new OrvTooltip(QString(), m_button))
    , m_menu(new QMenu(this))
    , m_csv(exportCsv)
    , m_dashboardPng(exportDashboardPng) {
    setObjectName(QStringLiteral("export"));
    m_button->setObjectName(QStringLiteral("exportButton"));
    m_menu->addAction(m_csv);
    m_menu->addAction(m_dashboardPng);
    // A button press and the command's shortcut both arrive here, since the button's own press
    // only triggers the command.
    connect(m_open, &QAction::triggered, this, &ExportButton::openMenu);
    connect(m_open, &QAction::changed, this, &ExportButton::follow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Takes the command's present texts at once; later edits arrive through changed.
    follow();
}

void ExportButton::openMenu() {
    // A second trigger while the menu is open returns without placing it again.
    if (m_menu->isVisible()) {
        return;
    }
    // Not exec(): the menu must not hold a nested event loop while the window goes on.
    m_menu->popup(m_button->mapToGlobal(QPoint(0, m_button->height())));
    // Highlights the CSV entry so the keyboard can act on it at once.
    m_menu->setActiveAction(m_csv);
}

void ExportButton::follow() {
    m_tooltip->setText(m_open->toolTip());
    m_button->control()->setAccessibleName(m_open->accessibleName());
    m_menu->setTitle(m_open->text());
}

} // namespace tallyscope
