#include "widgets/appbar/commands_menu_button.h"

#include "frame/components/control/orv_button.h"
#include "frame/components/overlay/orv_tooltip.h"
#include "widgets/appbar/command_action.h"

#include <QMenu>
#include <QVBoxLayout>

namespace tallyscope {

CommandsMenuButton::CommandsMenuButton(CommandAction* open, QList<QAction*> commands,
                                       QWidget* parent)
    : QWidget(parent)
    , m_open(open)
    , m_button(OrvButton::icon(OrvIcons::moreHorizontal, [open] { open->trigger(); }))
    , m_tooltip(new OrvTooltip(QString(), m_button))
    , m_menu(new QMenu(this)) {
    setObjectName(QStringLiteral("commands"));
    m_button->setObjectName(QStringLiteral("commandsButton"));
    m_menu->setObjectName(QStringLiteral("commandsMenu"));
    m_menu->addActions(commands);
    connect(m_open, &QAction::triggered, this, &CommandsMenuButton::openMenu);
    connect(m_open, &QAction::changed, this, &CommandsMenuButton::follow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    follow();
}

void CommandsMenuButton::openMenu() {
    if (m_menu->isVisible() || m_menu->actions().isEmpty()) {
        return;
    }
    // Not exec(): the menu must not hold a nested event loop while the window goes on.
    QPoint below = m_button->mapToGlobal(QPoint(0, m_button->height()));
    // At the end of the bar: the menu opens to the left, its right edge under the button's.
    below.rx() += m_button->width() - m_menu->sizeHint().width();
    m_menu->popup(below);
    m_menu->setActiveAction(m_menu->actions().constFirst());
}

void CommandsMenuButton::follow() {
    m_tooltip->setText(m_open->toolTip());
    m_button->control()->setAccessibleName(m_open->accessibleName());
    m_menu->setTitle(m_open->text());
}

} // namespace tallyscope
