#pragma once

#include "frame/components/display/orv_icons.h"

#include <QWidget>

namespace tallyscope {

class CommandAction;
class OrvButton;
class OrvTooltip;

// An icon button of the app bar for a command: a press triggers it, a rest of the pointer shows
// its tool tip, and the button carries its accessible name; both follow the command's texts.
class ActionButton : public QWidget {
    Q_OBJECT

public:
    ActionButton(OrvIcons icon, CommandAction* command, QWidget* parent = nullptr);

    OrvButton* button() const { return m_button; }
    OrvTooltip* tooltip() const { return m_tooltip; }

private:
    void follow();

    CommandAction* m_command;
    OrvButton* m_button;
    OrvTooltip* m_tooltip;
};

} // namespace tallyscope
