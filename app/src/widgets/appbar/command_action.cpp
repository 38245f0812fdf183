/*
 * Adds an accessible name to QAction and emits changed() when the name really changes.
 */
#include "widgets/appbar/command_action.h"

namespace tallyscope {

CommandAction::CommandAction(QObject* parent)
    : QAction(parent) {}

void CommandAction::setAccessibleName(const QString& name) {
    // An equal name emits nothing, so followers skip a redundant refresh.
    if (name == m_accessibleName) {
        return;
    }
    m_accessibleName = name;
    emit changed();
}

} // namespace tallyscope
