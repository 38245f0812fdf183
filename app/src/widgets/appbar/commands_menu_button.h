#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QMenu;

namespace tallyscope {

class CommandAction;
class OrvButton;
class OrvTooltip;

// The "⋯" button at the end of the app bar: the command `open` (a press, Enter or Space on
// the focused button) opens a menu below it with the commands that have no button of their
// own, each shown with its text and keys. The entries are the commands themselves, so a
// command's text, keys and state change in the menu as everywhere else.
class CommandsMenuButton : public QWidget {
    Q_OBJECT

public:
    CommandsMenuButton(CommandAction* open, QList<QAction*> commands, QWidget* parent = nullptr);

    // Opens the menu below the button, its first entry current, so the keyboard can go on.
    void openMenu();

    OrvButton* button() const { return m_button; }
    QMenu* menu() const { return m_menu; }

private:
    void follow();

    CommandAction* m_open;
    OrvButton* m_button;
    OrvTooltip* m_tooltip;
    QMenu* m_menu;
};

} // namespace tallyscope
