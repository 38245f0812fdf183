/*
 * Builds the application's root component. A consumer of the customer-theme, dark-mode and locale
 * models creates the root binding when it is built and calls apply() on each model change. apply()
 * sets the routes, theme, texts and window title on the navigator and the binding. Theme and
 * localization providers are wrapped around that consumer. initState() pushes the first screen,
 * caches the customer scheme and starts the window-geometry store when a window service is
 * registered. The destructor releases that store before it tears down the subtree below.
 */
#include "frame/app/orv_app.h"

#include "frame/app/orv_action_map.h"
#include "frame/app/orv_app_logging.h"
#include "frame/app/orv_window_geometry_store.h"
#include "frame/binding/window_service_registry.h"
#include "frame/context/orv_build_context_extension.h"
#include "frame/l10n/orv_kit_localizations_delegate.h"
#include "frame/l10n/orv_ui_text_delegate.h"
#include "frame/models/orv_customer_theme_model.h"
#include "frame/models/orv_dark_mode_model.h"
#include "frame/models/orv_locale_model.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/navigation/orv_navigator_key.h"
#include "frame/pages/orv_frame_page_builders.h"
#include "frame/root/orv_root_binding.h"
#include "frame/themes/orv_theme_holder.h"
#include "state/orv_consumer.h"
#include "state/orv_multi_provider.h"

#include <utility>

namespace tallyscope {

OrvRouteMap orvAppRoutes(const OrvRouteMap& applicationRoutes) {
    // Frame pages go first, and application routes are then inserted over them.
    OrvRouteMap routes = orvFramePageBuilders();
    routes.insertAll(applicationRoutes);
    return routes;
}

OrvLocalizations::Delegates
orvAppTextDelegates(const OrvLocalizations::Delegates& applicationDelegates) {
    // The application's delegates come first, followed by the two frame delegates in a fixed
    // order.
    OrvLocalizations::Delegates delegates = applicationDelegates;
    delegates.push_back(std::make_shared<OrvUiTextDelegate>());
    delegates.push_back(std::make_shared<OrvKitLocalizationsDelegate>());
    return delegates;
}

// Both lambdas capture this. The builder reads m_navigator when it is called, not when it is
// created, and the navigator is built from m_consumer, which is declared and initialised before
// it.
OrvApp::OrvApp(OrvAppSettings settings, QWidget* parent)
    : OrvComponent(parent)
    , m_settings(std::move(settings))
    , m_consumer(new OrvConsumer3<OrvCustomerThemeModel, OrvDarkModeModel, OrvLocaleModel>(
          [this](QWidget* context) {
              // apply() dereferences m_binding, so it depends on this builder having run first.
              m_binding = new OrvRootBinding(context);
              return m_navigator;
          },
          [this](OrvNavigator&, OrvCustomerThemeModel&, OrvDarkModeModel& darkMode,
                 OrvLocaleModel& locale) { apply(darkMode, locale); }))
    , m_navigator(new OrvNavigator(m_consumer))
    , m_actions(new OrvActionMap(this)) {
    // The theme holder and the localizations are provided above the consumer, so the models and
    // binding below can look them up.
    setView(new OrvMultiProvider(
        {OrvProvider<OrvThemeHolder>::entry(
             {.create = [](QWidget*) { return std::make_unique<OrvThemeHolder>(); }}),
         OrvProvider<OrvLocalizations>::entry(
             {.create = [](QWidget* scope) { return std::make_unique<OrvLocalizations>(scope); }})},
        m_consumer));
    m_navigator->attachKey(navigatorKey());
    // The routes are set here and set again on every apply().
    m_navigator->setRoutes(orvAppRoutes(m_settings.routes));
    // The navigator shows what it is given at once, and showing mounts the components inside,
    // which then look up the models above: the first screen waits, hidden, until the root is
    // in the tree.
    if (QWidget* first = m_settings.firstScreen) {
        first->hide();
        first->setParent(this);
    }
    // An application can later rebind these intents through actionMap(), and a rebind replaces the
    // throwing function.
    bindUnsupportedTextFieldIntents(*m_actions);
}

OrvApp::~OrvApp() {
    beginLeaving();
    // The window is let go before the tree below goes.
    m_geometryStore.reset();
    destroySubtree();
}

void OrvApp::initState() {
    if (m_settings.firstScreen != nullptr) {
        // The push happens only here, once the root is in the tree, as the constructor's comment
        // requires.
        m_navigator->push(m_settings.firstScreen);
    }
    // Called for its side effect: the scheme is taken and cached now, and later calls return the
    // same object.
    customerScheme();
    if (std::shared_ptr<IWindowService> service = WindowServiceRegistry::maybeService()) {
        // Without a service geometryStore() stays null, and the app still runs.
        m_geometryStore = std::make_unique<OrvWindowGeometryStore>(std::move(service));
    } else {
        qCWarning(lcOrvApp) << "No window-management service is registered: the window's size "
                               "and position are not kept";
    }
}

const OrvCustomerScheme& OrvApp::customerScheme() {
    // Filled only once; later changes to the scheme are not picked up.
    if (!m_customerScheme) {
        m_customerScheme = tallyscope::customerScheme(this);
    }
    return *m_customerScheme;
}

void OrvApp::apply(OrvDarkModeModel& darkMode, OrvLocaleModel& locale) {
    m_navigator->setRoutes(orvAppRoutes(m_settings.routes));
    m_binding->applyTheme(darkMode, customerScheme());
    m_binding->applyLocale(locale, orvAppTextDelegates(m_settings.textDelegates));
    // An empty title leaves whatever title the window already has.
    if (QWidget* host = window(); host != nullptr && !m_settings.title.isEmpty()) {
        host->setWindowTitle(m_settings.title);
    }
}

} // namespace tallyscope
