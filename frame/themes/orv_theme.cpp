#include "frame/themes/orv_theme.h"

#include "frame/themes/orv_style_sheet.h"
#include "frame/themes/orv_theme_holder.h"
#include "state/orv_provider.h"

#include <QCoreApplication>
#include <QWidget>

#include <utility>

namespace tallyscope {

std::shared_ptr<const OrvThemeData> OrvTheme::maybeOf(const QWidget* context) {
    const OrvThemeHolder* holder = tallyscope::maybeOf<OrvThemeHolder>(context);
    return holder != nullptr ? holder->data() : nullptr;
}

OrvThemeData OrvTheme::of(const QWidget* context) {
    if (std::shared_ptr<const OrvThemeData> theme = maybeOf(context)) {
        return *theme;
    }
    return OrvThemeData{};
}

void OrvTheme::apply(QWidget* scope, OrvThemeData data) {
    if (scope == nullptr) {
        return;
    }
    OrvThemeHolder& holder = OrvProvider<OrvThemeHolder>::servingAt(scope);
    holder.setData(std::move(data));
    const std::shared_ptr<const OrvThemeData> theme = holder.data();

    // Without it, a style sheet anywhere above a widget cuts it off from the palette of its
    // parents, and every widget below the scope would paint with the application's default
    // palette wherever the style sheet says nothing.
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    scope->setAutoFillBackground(true);
    scope->setPalette(themePalette(*theme));
    const QString styleSheet = themeStyleSheet(*theme, scope->logicalDpiY());
    // Setting a style sheet re-polishes the whole subtree, even when it is the same.
    if (scope->styleSheet() != styleSheet) {
        scope->setStyleSheet(styleSheet);
    }
}

} // namespace tallyscope
