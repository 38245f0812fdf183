/*
 * Wraps a CommandAction in an icon OrvButton inside an OrvTooltip. A press triggers the command,
 * and follow() copies the command's tool tip and accessible name onto the tooltip and button.
 */
#include "widgets/appbar/action_button.h"

#include "frame/components/control/orv_button.h"
#include "frame/components/overlay/orv_tooltip.h"
#include "widgets/appbar/command_action.h"

#include <QVBoxLayout>

namespace tallyscope {

ActionButton::ActionButton(OrvIcons icon, CommandAction* command, QWidget* parent)
    : QWidget(parent)
    , m_command(command)
    , m_button(OrvButton::icon(icon, [command] { command->trigger(); }))
    , m_tooltip(new OrvTooltip(QString(), m_button)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(command, &QAction::changed, this, &ActionButton::follow);
    // Copies the texts the command already has, since changed() only reports later edits.
    follow();
}

void ActionButton::follow() {
    m_tooltip->setText(m_command->toolTip());
    m_button->control()->setAccessibleName(m_command->accessibleName());
}

} // namespace tallyscope
