/*
 * Builds the bar as a row: leading items, then the title or a stretch, then a trailing group of
 * actions. The row is wrapped in a theme modifier under a provider of the app-bar context. Height,
 * side padding and spacing are not set at construction; refreshMetrics reads them from the
 * customer scheme model and the theme on rebuild and on style changes.
 */
#include "frame/components/layout/orv_app_bar.h"

#include "frame/components/display/orv_text.h"
#include "frame/components/layout/orv_app_bar_theme_modifier.h"
#include "frame/models/orv_customer_scheme_model.h"
#include "frame/models/orv_widget_context.h"
#include "frame/themes/orv_theme.h"
#include "state/orv_provider.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace tallyscope {

OrvAppBar::OrvAppBar(OrvText* title, QList<QWidget*> leading, QList<QWidget*> actions,
                     QWidget* parent)
    : OrvComponent(parent)
    , m_title(title)
    , m_bar(new QWidget)
    , m_row(new QHBoxLayout(m_bar)) {
    m_bar->setObjectName(QStringLiteral("orvAppBar"));
    // A plain widget paints a style sheet background only when asked to.
    m_bar->setAttribute(Qt::WA_StyledBackground);
    for (QWidget* item : leading) {
        m_row->addWidget(item, 0, Qt::AlignVCenter);
    }
    if (title != nullptr) {
        // Vertical alignment only: the title takes the width the items leave.
        m_row->addWidget(title, 1, Qt::AlignVCenter);
    } else {
        m_row->addStretch(1);
    }
    if (!actions.isEmpty()) {
        auto* trailing = new QHBoxLayout;
        trailing->setContentsMargins(0, 0, 0, 0);
        trailing->setSpacing(actionSpacing);
        for (QWidget* action : actions) {
            trailing->addWidget(action, 0, Qt::AlignVCenter);
        }
        m_row->addLayout(trailing);
    }
    // The modifier takes ownership of m_bar. Wrapping it in a provider of OrvWidgetContext::appbar
    // lets the modifier's own look-up find the app-bar context and put the bar's look on the row.
    m_modifier = new OrvAppBarThemeModifier(m_bar);
    auto* context = new OrvProvider<OrvWidgetContext>(
        {.create = [](QWidget*) { return OrvWidgetContext::appbar; }}, m_modifier);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(context);
    // Fixed vertically, so the bar keeps its laid-out height instead of taking spare space from a
    // column.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void OrvAppBar::rebuild() {
    refreshMetrics();
}

void OrvAppBar::changeEvent(QEvent* event) {
    // Only once mounted, because the scheme model and the theme are looked up from the widgets
    // above.
    if (event->type() == QEvent::StyleChange && isMounted()) {
        refreshMetrics();
    }
    OrvComponent::changeEvent(event);
}

void OrvAppBar::refreshMetrics() {
    const auto* model = maybeOf<OrvCustomerSchemeModel>(this);
    // With no customer scheme model above, the default settings' app-bar height is used.
    const double height = model != nullptr ? model->scheme().appBarHeight()
                                           : OrvCustomerScheme::Settings{}.appBarHeight;
    m_bar->setMinimumHeight(static_cast<int>(std::lround(height)));
    const OrvThemeData theme = OrvTheme::of(this);
    // Theme units are multiplied by scaling and rounded. For example, gap 5 at scaling 1.5 gives
    // lround(15) = 15 between items.
    const int padding = static_cast<int>(std::lround(theme.containerPadding * theme.scaling));
    m_row->setContentsMargins(padding, 0, padding, 0);
    m_row->setSpacing(static_cast<int>(std::lround(theme.gap * 2 * theme.scaling)));
}

} // namespace tallyscope
