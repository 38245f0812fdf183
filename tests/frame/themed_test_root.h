#pragma once

#include "frame/context/orv_build_context_extension.h"
#include "frame/l10n/orv_kit_localizations_delegate.h"
#include "frame/l10n/orv_ui_text_delegate.h"
#include "frame/models/orv_customer_scheme_model.h"
#include "frame/models/orv_customer_theme_model.h"
#include "frame/models/orv_dark_mode_model.h"
#include "frame/models/orv_locale_model.h"
#include "frame/models/orv_scaffold_model.h"
#include "frame/root/orv_root_binding.h"
#include "frame/themes/orv_theme_holder.h"
#include "state/orv_consumer.h"
#include "state/orv_multi_provider.h"
#include "support/event_loop.h"

#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

namespace tallyscope::testing {

// An application root as the root frame makes it: the frame's models provided at the top, a
// theme and text sets, and a consumer of dark mode and locale that applies both through
// OrvRootBinding around the page that makePage returns (made once). Switch the theme with
// darkMode.toggleMode() and the language with locale.setLocale(...), then settle().
struct ThemedTestRoot {
    OrvCustomerThemeModel customerTheme{OrvCustomerTheme::tolvane};
    OrvCustomerSchemeModel customerScheme;
    OrvScaffoldModel scaffold{customerTheme, customerScheme};
    OrvDarkModeModel darkMode;
    OrvLocaleModel locale;
    QWidget window;
    QPointer<QWidget> page;

    explicit ThemedTestRoot(const std::function<QWidget*()>& makePage, QSize size = {800, 600}) {
        locale.setLocale(QStringLiteral("en_US"));
        auto* root = new OrvConsumer2<OrvDarkModeModel, OrvLocaleModel>(
            [this, makePage](QWidget* context) {
                new OrvRootBinding(context);
                page = makePage();
                return page.data();
            },
            [](QWidget& made, OrvDarkModeModel& mode, OrvLocaleModel& language) {
                auto* binding = made.parentWidget()->findChild<OrvRootBinding*>();
                binding->applyTheme(mode, tallyscope::customerScheme(&made));
                binding->applyLocale(language, {std::make_shared<OrvUiTextDelegate>(),
                                                std::make_shared<OrvKitLocalizationsDelegate>()});
            });
        const auto lent = [](auto* model) {
            using Model = std::remove_pointer_t<decltype(model)>;
            return OrvProvider<Model>::entry(
                {.create = [model](QWidget*) { return model; }, .autoDispose = false});
        };
        auto* providers = new OrvMultiProvider(
            {lent(&customerTheme), lent(&customerScheme), lent(&darkMode), lent(&locale),
             lent(&scaffold),
             OrvProvider<OrvThemeHolder>::entry(
                 {.create = [](QWidget*) { return std::make_unique<OrvThemeHolder>(); }}),
             OrvProvider<OrvLocalizations>::entry(
                 {.create =
                      [](QWidget* scope) { return std::make_unique<OrvLocalizations>(scope); }})},
            root);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(providers);
        window.resize(size);
        window.show();
        settle();
    }
};

} // namespace tallyscope::testing
