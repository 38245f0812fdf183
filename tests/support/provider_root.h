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
#include "frame/navigation/orv_navigator_key.h"
#include "frame/recording_key_value_store.h"
#include "frame/root/orv_root_binding.h"
#include "frame/schemes/orv_customer_schemes.h"
#include "frame/themes/orv_theme_holder.h"
#include "state/orv_consumer.h"
#include "state/orv_multi_provider.h"
#include "support/event_loop.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace tallyscope::testing {

// Each case of a suite that builds a root starts on an empty recording preferences store and
// the system locale, and ends once every step it left pending has run, with no store left.
inline void beginRootCase() {
    RecordingKeyValueStore::install();
    OrvLocaleModel::resetLocaleSetting();
}
inline void endRootCase() {
    settle();
    KeyValueStoreRegistry::unregister();
}

// An application root as the root frame makes it: the frame's models provided at the top with
// a theme holder and the text sets, and a consumer of dark mode and locale that applies both
// through OrvRootBinding to the page made once by makePage (given the widget it will hang
// below, as the parent of a page that must sit in the tree at once). Switch the theme with
// darkMode.toggleMode() and the language with locale.setLocale(...), then settle().
struct ProviderRoot {
    struct Options {
        QSize size{800, 600};
        QString language = QStringLiteral("en_US");
        OrvCustomerScheme scheme = OrvCustomerSchemes::schemeTolvane();
        // Text sets loaded ahead of the frame's own (an application's).
        OrvLocalizations::Delegates texts = {};
        // The customer theme and scaffold models, which pages of the frame's controls do
        // without.
        bool frameModels = true;
        // The application service (`application`) above the page.
        bool application = false;
        // OrvWidgetContext::app above the page.
        bool appContext = false;
        // The embedded fonts registered, as the application does at start.
        bool fonts = false;
        // A recording preferences store registered while the root lives, and the page attached
        // to navigatorKey as the root navigator would be.
        bool store = false;
    };

    // Made first: the models read the stored settings when they are made.
    std::shared_ptr<RecordingKeyValueStore::Contents> store;
    OrvCustomerThemeModel customerTheme{OrvCustomerTheme::tolvane};
    OrvCustomerSchemeModel customerScheme;
    OrvScaffoldModel scaffold{customerTheme, customerScheme};
    OrvDarkModeModel darkMode;
    OrvLocaleModel locale;
    FakeApplication application;
    QWidget window;
    QPointer<QWidget> page;
    QPointer<QWidget> scope;

    ProviderRoot(std::function<QWidget*(QWidget* context)> makePage, Options options)
        : store(options.store ? RecordingKeyValueStore::install() : nullptr)
        , customerScheme(std::move(options.scheme))
        , m_attached(options.store) {
        if (options.fonts) {
            OrvFonts::registerEmbedded();
        }
        locale.setLocale(options.language);
        OrvLocalizations::Delegates texts = std::move(options.texts);
        texts.push_back(std::make_shared<OrvUiTextDelegate>());
        texts.push_back(std::make_shared<OrvKitLocalizationsDelegate>());
        auto* root = new OrvConsumer2<OrvDarkModeModel, OrvLocaleModel>(
            [this, makePage = std::move(makePage)](QWidget* context) {
                scope = context;
                new OrvRootBinding(context);
                page = makePage(context);
                if (m_attached) {
                    navigatorKey().attach(page);
                }
                return page.data();
            },
            [texts](QWidget& made, OrvDarkModeModel& mode, OrvLocaleModel& language) {
                auto* binding = made.parentWidget()->findChild<OrvRootBinding*>();
                binding->applyTheme(mode, tallyscope::customerScheme(&made));
                binding->applyLocale(language, texts);
            });
        const auto lent = [](auto* model) {
            using Model = std::remove_pointer_t<decltype(model)>;
            return OrvProvider<Model>::entry(
                {.create = [model](QWidget*) { return model; }, .autoDispose = false});
        };
        std::vector<OrvProviderEntry> entries;
        if (options.application) {
            entries.push_back(lent(static_cast<IApplication*>(&application)));
        }
        if (options.frameModels) {
            entries.push_back(lent(&customerTheme));
        }
        entries.push_back(lent(&customerScheme));
        entries.push_back(lent(&darkMode));
        entries.push_back(lent(&locale));
        if (options.frameModels) {
            entries.push_back(lent(&scaffold));
        }
        if (options.appContext) {
            entries.push_back(OrvProvider<OrvWidgetContext>::entry(
                {.create = [](QWidget*) { return OrvWidgetContext::app; }}));
        }
        entries.push_back(OrvProvider<OrvThemeHolder>::entry(
            {.create = [](QWidget*) { return std::make_unique<OrvThemeHolder>(); }}));
        entries.push_back(OrvProvider<OrvLocalizations>::entry(
            {.create = [](QWidget* where) { return std::make_unique<OrvLocalizations>(where); }}));
        auto* providers = new OrvMultiProvider(std::move(entries), root);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(providers);
        window.resize(options.size);
        window.show();
        settle();
    }

    ~ProviderRoot() {
        if (m_attached) {
            navigatorKey().detach(page);
        }
        if (store) {
            KeyValueStoreRegistry::unregister();
        }
    }

    ProviderRoot(const ProviderRoot&) = delete;
    ProviderRoot& operator=(const ProviderRoot&) = delete;

private:
    bool m_attached;
};

} // namespace tallyscope::testing
