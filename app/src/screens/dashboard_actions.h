#pragma once

#include <QList>
#include <QObject>

class QAction;
class QWidget;

namespace tallyscope {

class CommandAction;
class OrvTallyscopeText;

// The dashboard's commands, each with its text, tool tip, keys and accessible name, set here
// and nowhere else: the app-bar buttons, the export menu, the keyboard and the shortcut card
// all use these. What a command does is connected to its triggered() by whoever owns that.
class DashboardActions : public QObject {
    Q_OBJECT

public:
    explicit DashboardActions(QObject* parent = nullptr);

    // Takes the texts of the language.
    void retranslate(const OrvTallyscopeText& texts);
    // Makes the keys work anywhere in screen's window while screen is shown; a focused field
    // that uses a key itself (typing "?", Escape in a search with text) keeps it.
    void bindKeys(QWidget* screen) const;
    // The commands with keys, in the order the shortcut card lists them.
    QList<QAction*> keyCommands() const;
    // The entries of the app bar's commands menu, in their order.
    QList<QAction*> menuCommands() const;

    CommandAction* reload() const { return m_reload; }
    CommandAction* clearCache() const { return m_clearCache; }
    // Opens the export menu.
    CommandAction* exportMenu() const { return m_exportMenu; }
    CommandAction* exportCsv() const { return m_exportCsv; }
    CommandAction* exportDashboardPng() const { return m_exportDashboardPng; }
    CommandAction* toggleDarkMode() const { return m_toggleDarkMode; }
    CommandAction* showShortcuts() const { return m_showShortcuts; }
    CommandAction* searchUsers() const { return m_searchUsers; }
    CommandAction* clearFilters() const { return m_clearFilters; }
    // Opens the runs of what is in view as a table.
    CommandAction* showRuns() const { return m_showRuns; }
    // Opens the commands menu.
    CommandAction* commandsMenu() const { return m_commandsMenu; }
    // Reads the year files from a folder the user picks.
    CommandAction* openFolder() const { return m_openFolder; }
    CommandAction* showAbout() const { return m_showAbout; }

private:
    CommandAction* m_reload;
    CommandAction* m_clearCache;
    CommandAction* m_exportMenu;
    CommandAction* m_exportCsv;
    CommandAction* m_exportDashboardPng;
    CommandAction* m_toggleDarkMode;
    CommandAction* m_showShortcuts;
    CommandAction* m_searchUsers;
    CommandAction* m_clearFilters;
    CommandAction* m_showRuns;
    CommandAction* m_commandsMenu;
    CommandAction* m_openFolder;
    CommandAction* m_showAbout;
};

} // namespace tallyscope
