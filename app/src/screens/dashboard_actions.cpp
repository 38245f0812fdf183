#include "screens/dashboard_actions.h"

#include "l10n/fixed_texts.h"
#include "l10n/orv_tallyscope_text.h"
#include "widgets/appbar/command_action.h"

#include <QKeySequence>
#include <QWidget>

namespace tallyscope {

namespace {

CommandAction* command(QObject* parent, QList<QKeySequence> keys = {}) {
    auto* action = new CommandAction(parent);
    action->setShortcuts(keys);
    // The keys work in the whole window, not only in the widget that holds the action.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

// The text is also what a screen reader calls the control.
void name(CommandAction* action, const QString& text, const QString& toolTip = {}) {
    action->setText(text);
    action->setToolTip(toolTip.isEmpty() ? text : toolTip);
    action->setAccessibleName(text);
}

} // namespace

DashboardActions::DashboardActions(QObject* parent)
    : QObject(parent)
    , m_reload(command(this, {QKeySequence(Qt::CTRL | Qt::Key_R)}))
    , m_clearCache(command(this))
    , m_exportMenu(command(this, {QKeySequence(Qt::CTRL | Qt::Key_E)}))
    , m_exportCsv(command(this))
    , m_exportDashboardPng(command(this))
    , m_toggleDarkMode(command(this, {QKeySequence(Qt::CTRL | Qt::Key_D)}))
    , m_showShortcuts(command(this, {QKeySequence(Qt::Key_F1), QKeySequence(Qt::Key_Question)}))
    , m_searchUsers(command(this, {QKeySequence(Qt::CTRL | Qt::Key_F)}))
    , m_clearFilters(command(this, {QKeySequence(Qt::Key_Escape)}))
    , m_showRuns(command(this, {QKeySequence(Qt::CTRL | Qt::Key_L)}))
    , m_commandsMenu(command(this))
    , m_openFolder(command(this, {QKeySequence(Qt::CTRL | Qt::Key_O)}))
    , m_showAbout(command(this)) {}

void DashboardActions::retranslate(const OrvTallyscopeText& texts) {
    name(m_reload, texts.reloadData(), fixedText::reloadTooltip);
    name(m_clearCache, texts.clearDiskCache(), fixedText::clearCacheTooltip);
    name(m_exportMenu, texts.exportAction());
    name(m_exportCsv, texts.exportCsv());
    name(m_exportDashboardPng, texts.exportDashboardPng());
    name(m_toggleDarkMode, texts.toggleDarkMode());
    name(m_showShortcuts, texts.showShortcuts());
    name(m_searchUsers, texts.searchUsersShortcut());
    name(m_clearFilters, texts.clearFilters());
    name(m_showRuns, texts.runs(), texts.showRunsHint());
    name(m_commandsMenu, texts.moreCommands());
    name(m_openFolder, texts.openFolder());
    name(m_showAbout, texts.aboutTallyscope());
}

void DashboardActions::bindKeys(QWidget* screen) const {
    // Qt offers a widget's shortcuts only while it is visible, so a page pushed over the
    // dashboard does not get them.
    screen->addActions(keyCommands());
}

QList<QAction*> DashboardActions::keyCommands() const {
    return {m_reload,     m_searchUsers,    m_showRuns,     m_exportMenu,
            m_openFolder, m_toggleDarkMode, m_clearFilters, m_showShortcuts};
}

QList<QAction*> DashboardActions::menuCommands() const {
    // Views of the records go first, above the commands on them.
    return {m_showRuns, m_exportMenu, m_clearCache, m_openFolder, m_showShortcuts, m_showAbout};
}

} // namespace tallyscope
