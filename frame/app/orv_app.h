#pragma once

#include "frame/l10n/orv_localizations.h"
#include "frame/navigation/orv_route_map.h"
#include "frame/schemes/orv_customer_scheme.h"
#include "state/orv_component.h"

#include <QString>

#include <memory>
#include <optional>

namespace tallyscope {

class OrvActionMap;
class OrvCustomerThemeModel;
class OrvDarkModeModel;
class OrvLocaleModel;
class OrvNavigator;
class OrvRootBinding;
class OrvWindowGeometryStore;

template <class... Ts>
class OrvConsumerOf;

// What an application gives its root frame.
struct OrvAppSettings {
    QString title = {};
    // The navigator's home page; the root frame takes it over and shows it once it is in the
    // tree itself.
    QWidget* firstScreen = nullptr;
    // The application's text loaders, in order, ahead of the frame's own.
    OrvLocalizations::Delegates textDelegates = {};
    // Added after the frame's routes; a route of the same name replaces the frame's.
    OrvRouteMap routes = {};
};

// The routes of the root navigator: the frame's "/about", "/license" and "/failed", then every
// application route, a same name replacing the frame's in its place.
OrvRouteMap orvAppRoutes(const OrvRouteMap& applicationRoutes);

// The text loaders in the order the root applies them: the application's, OrvUiText's once
// more, then OrvKitLocalizations'. Qt's own widget texts come from qtbase's translations, which
// stand between the last two (OrvRootBinding installs them).
OrvLocalizations::Delegates
orvAppTextDelegates(const OrvLocalizations::Delegates& applicationDelegates);

// The root component of an application on the frame, below the models of the provider tree
// (OrvCustomerSchemeModel, OrvCustomerThemeModel, OrvDarkModeModel, OrvLocaleModel and, for the
// window geometry, IApplication). It provides the theme and the text sets to everything below
// it and holds the root navigator, which navigatorKey yields, with the first screen as its home
// page. A notification of the customer-theme, dark-mode or locale model re-applies the Tolvane
// light or dark theme, the language and the routes to the whole subtree at once; the navigator
// and its pages are kept, with all their state.
//
// It also watches the main window through the registered window-management service
// (OrvWindowGeometryStore) while it lives.
class OrvApp : public OrvComponent {
    Q_OBJECT

public:
    explicit OrvApp(OrvAppSettings settings, QWidget* parent = nullptr);
    ~OrvApp() override;

    const QString& title() const { return m_settings.title; }
    OrvNavigator* navigator() const { return m_navigator; }
    OrvActionMap* actionMap() const { return m_actions; }
    // Nothing when no window service is registered.
    OrvWindowGeometryStore* geometryStore() const { return m_geometryStore.get(); }

protected:
    void initState() override;

private:
    // Taken once, when the root is first built, without subscribing.
    const OrvCustomerScheme& customerScheme();
    void apply(OrvDarkModeModel& darkMode, OrvLocaleModel& locale);

    OrvAppSettings m_settings;
    OrvConsumerOf<OrvCustomerThemeModel, OrvDarkModeModel, OrvLocaleModel>* m_consumer;
    OrvNavigator* m_navigator;
    OrvActionMap* m_actions;
    OrvRootBinding* m_binding = nullptr;
    std::optional<OrvCustomerScheme> m_customerScheme;
    std::unique_ptr<OrvWindowGeometryStore> m_geometryStore;
};

} // namespace tallyscope
