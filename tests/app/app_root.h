#pragma once

#include "frame/context/orv_build_context_extension.h"
#include "frame/fake_application.h"
#include "frame/fonts/orv_fonts.h"
#include "frame/l10n/orv_kit_localizations_delegate.h"
#include "frame/l10n/orv_localizations.h"
#include "frame/l10n/orv_ui_text_delegate.h"
#include "frame/models/orv_customer_scheme_model.h"
#include "frame/models/orv_customer_theme_model.h"
#include "frame/models/orv_dark_mode_model.h"
#include "frame/models/orv_locale_model.h"
#include "frame/models/orv_scaffold_model.h"
#include "frame/models/orv_widget_context.h"
#include "frame/root/orv_root_binding.h"
#include "frame/themes/orv_theme_holder.h"
#include "l10n/orv_tallyscope_text_delegate.h"
#include "state/orv_consumer.h"
#include "state/orv_multi_provider.h"
#include "support/event_loop.h"

#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

namespace tallyscope::testing {

// The application root as the root frame makes it: the application service, the frame's models,
// the component context, a theme holder and the text sets (the dashboard's first) at the top,
// and a consumer of dark mode and locale that applies both to the page made by makePage, once.
struct AppRoot {
    OrvCustomerThemeModel customerTheme{OrvCustomerTheme::tolvane};
    OrvCustomerSchemeModel customerScheme;
    OrvDarkModeModel darkMode;
    OrvScaffoldModel scaffold{customerTheme, customerScheme};
    OrvLocaleModel locale;
    FakeApplication application;
    QWidget window;

    explicit AppRoot(std::function<QWidget*()> makePage, QSize size = {1280, 960},
                     const QString& language = QStringLiteral("en_US"))
        : AppRoot([makePage = std::move(makePage)](QWidget*) { return makePage(); }, size,
                  language) {}

    // makePage gets the widget the page will hang below, as the parent of a page that must sit
    // in the tree as soon as it is made (a navigator shows what it is pushed at once).
    explicit AppRoot(std::function<QWidget*(QWidget* context)> makePage, QSize size = {1280, 960},
                     const QString& language = QStringLiteral("en_US")) {
        OrvFonts::registerEmbedded();
        locale.setLocale(language);
        auto* root = new OrvConsumer2<OrvDarkModeModel, OrvLocaleModel>(
            [makePage = std::move(makePage)](QWidget* context) {
                new OrvRootBinding(context);
                return makePage(context);
            },
            [](QWidget& made, OrvDarkModeModel& mode, OrvLocaleModel& language) {
                auto* binding = made.parentWidget()->findChild<OrvRootBinding*>();
                binding->applyTheme(mode, tallyscope::customerScheme(&made));
                binding->applyLocale(language, {std::make_shared<OrvTallyscopeTextDelegate>(),
                                                std::make_shared<OrvUiTextDelegate>(),
                                                std::make_shared<OrvKitLocalizationsDelegate>()});
            });
        const auto lent = [](auto* model) {
            using Model = std::remove_pointer_t<decltype(model)>;
            return OrvProvider<Model>::entry(
                {.create = [model](QWidget*) { return model; }, .autoDispose = false});
        };
        auto* providers = new OrvMultiProvider(
            {OrvProvider<IApplication>::entry(
                 {.create = [this](QWidget*) { return &application; }, .autoDispose = false}),
             lent(&customerTheme), lent(&customerScheme), lent(&darkMode), lent(&locale),
             lent(&scaffold),
             OrvProvider<OrvWidgetContext>::entry(
                 {.create = [](QWidget*) { return OrvWidgetContext::app; }}),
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
