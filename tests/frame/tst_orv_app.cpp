/*
 * Tests OrvApp, the root widget that holds the navigator, inside a provider tree of models in a
 * shown window. Root builds that tree with the theme, scheme, dark mode and locale models lent by
 * reference and a fake application service, and registers the fake window service unless told not
 * to. Tests cover the frame routes merged with the application's, the frame pages' arguments, when
 * the first screen mounts, the theme and language applied, switches that keep pages and their
 * state, the order of text loaders, text-field intents that are not implemented, and window
 * watching. init installs a recording store and resets the locale setting; cleanup settles before
 * unregistering both services.
 */
#include "core/not_implemented_exception.h"
#include "fake_application.h"
#include "fake_window_service.h"
#include "frame/app/orv_action_map.h"
#include "frame/app/orv_app.h"
#include "frame/app/orv_window_geometry_store.h"
#include "frame/binding/window_service_registry.h"
#include "frame/l10n/orv_kit_localizations.h"
#include "frame/l10n/orv_ui_text.h"
#include "frame/models/orv_customer_scheme_model.h"
#include "frame/models/orv_customer_theme_model.h"
#include "frame/models/orv_dark_mode_model.h"
#include "frame/models/orv_locale_model.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/navigation/orv_navigator_key.h"
#include "frame/schemes/orv_customer_schemes.h"
#include "frame/themes/orv_color_schemes.h"
#include "frame/themes/orv_theme.h"
#include "recording_key_value_store.h"
#include "state/orv_consumer_base.h"
#include "state/orv_multi_provider.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

using namespace tallyscope;
using tallyscope::testing::FakeApplication;
using tallyscope::testing::FakeWindowService;
using tallyscope::testing::LogCapture;
using tallyscope::testing::RecordingKeyValueStore;
using tallyscope::testing::settle;

namespace {

// A page with what a switch must not lose: typed text, focus, a scrolled list with a selection;
// and a frame text, read again on each language change.
class Page : public QWidget {
public:
    // Made with no parent; the layout built in the constructor reparents them to the page.
    QLineEdit* edit = new QLineEdit;
    QListView* list = new QListView;
    QLabel* about = new QLabel;

    // 200 rows are enough for the list to scroll to row 150.
    Page() {
        QStringList rows;
        for (int i = 0; i < 200; ++i) {
            rows << QStringLiteral("user %1").arg(i);
        }
        list->setModel(new QStringListModel(rows, list));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(about);
        layout->addWidget(edit);
        layout->addWidget(list);
    }

protected:
    // On each language change the about text is read again from the frame texts in reach of this
    // widget, and the base handler still runs.
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange) {
            about->setText(OrvUiText::of(this).about());
        }
        QWidget::changeEvent(event);
    }
};

// The models of the provider tree around an OrvApp in a shown window, with the fake window
// service registered.
struct Root {
    // Members are built in declaration order, so the window service exists before the constructor
    // body registers it.
    OrvCustomerThemeModel customerTheme{OrvCustomerTheme::tolvane};
    OrvCustomerSchemeModel customerScheme;
    OrvDarkModeModel darkMode;
    OrvLocaleModel locale;
    FakeApplication application;
    std::shared_ptr<FakeWindowService> windowService = std::make_shared<FakeWindowService>();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Guarded pointers, because the provider tree owns the app, and home is deleted when a test
    // gives its own first screen.
    QPointer<OrvApp> app;
    QPointer<Page> home = new Page;

    // withWindowService set to false leaves the registry empty, to test the path with no window
    // service.
    explicit Root(OrvAppSettings settings = {}, bool withWindowService = true) {
        if (withWindowService) {
            WindowServiceRegistry::registerService(windowService);
        }
        locale.setLocale(QStringLiteral("en_US"));
        settings.title = QStringLiteral("Orv - tallyscope");
        // A given first screen replaces the default Page, which is deleted here, leaving home null
        // for that test.
        if (settings.firstScreen != nullptr) {
            delete home;
        } else {
            settings.firstScreen = home;
        }
        // The app is made before the providers, then passed as their child, the last argument, so
        // it hangs below the models.
        app = new OrvApp(std::move(settings));
        auto* providers = new OrvMultiProvider(
            {OrvProvider<IApplication>::entry(
                 {.create = [this](QWidget*) -> OrvHeld<IApplication> { return &application; },
                  .autoDispose = false}),
             lent(customerTheme), lent(customerScheme), lent(darkMode), lent(locale)},
            app);
        (new QVBoxLayout(window.get()))->addWidget(providers);
        window->resize(600, 500);
        window->show();
        settle();
    }

    template <class M>
    static OrvProviderEntry lent(M& model) {
        return OrvProvider<M>::entry(
            {.create = [&model](QWidget*) -> OrvHeld<M> { return &model; }, .autoDispose = false});
    }

    // Reads trigger() from the first OrvConsumerBase under the app; tests compare it before and
    // after a switch to see that the consumer ran again.
    int rebuilds() const { return app->findChild<OrvConsumerBase*>()->trigger(); }
};

// Notes whether it finds a model above when it enters the tree.
class ModelProbe : public OrvComponent {
public:
    bool foundModel = false;

protected:
    // initState runs as the component enters the tree, so this shows whether the dark mode model
    // is reachable from there.
    void initState() override {
        foundModel = OrvProvider<OrvDarkModeModel>::maybeOf(this) != nullptr;
    }
};

// A frame text set of the application's own, which the root must prefer to the frame's.
class OwnUiText : public OrvUiText {
public:
    QString localeName() const override { return QStringLiteral("en"); }
    // Info differs from the frame's About, so a test can tell which text set won.
    QString about() const override { return QStringLiteral("Info"); }
    QString aboutApplication(const QString&) const override { return {}; }
    QString licenses() const override { return {}; }
    QString version() const override { return {}; }
    QString back() const override { return {}; }
    QString close() const override { return {}; }
};

class OwnUiTextDelegate : public OrvLocalizationsDelegate {
public:
    // Same set type as the frame's own loader, so the two compete; every locale is supported and
    // no reload is ever asked for.
    std::type_index setType() const override { return typeid(OrvUiText); }
    bool isSupported(const QLocale&) const override { return true; }
    std::shared_ptr<const void> load(const QLocale&) const override {
        return std::make_shared<OwnUiText>();
    }
    bool shouldReload(const OrvLocalizationsDelegate&) const override { return false; }
};

OrvPageBuilder labelled(const QString& text) {
    return [text](const OrvRouteSettings&) { return new QLabel(text); };
}

QString textOf(QWidget* widget) {
    auto* label = qobject_cast<QLabel*>(widget);
    return label != nullptr ? label->text() : QString();
}

// Qt's own translation of Cancel shows whether the Qt translator follows the locale model too.
QString qtCancel() {
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

} // namespace

using Change = std::function<void(Root&)>;
Q_DECLARE_METATYPE(Change)
using Routes = std::vector<std::pair<QString, QString>>;
Q_DECLARE_METATYPE(Routes)

class TestOrvApp : public QObject {
    Q_OBJECT

private slots:
    void init() {
        RecordingKeyValueStore::install();
        // Clears a locale setting left by an earlier test, so each Root starts from en_US.
        OrvLocaleModel::resetLocaleSetting();
    }
    void cleanup() {
        settle();
        WindowServiceRegistry::unregister();
        KeyValueStoreRegistry::unregister();
    }

    // The frame routes come first in their own order; an application route with a frame route's
    // name takes that route's place without adding a name, and other routes are appended.
    void theFrameRoutesComeFirstAndApplicationRoutesReplaceThem_data() {
        QTest::addColumn<Routes>("application");
        QTest::addColumn<QStringList>("names");
        const QStringList frame{"/about", "/license", "/failed"};
        QTest::newRow("no application routes") << Routes{} << frame;
        QTest::newRow("a route of its own")
            << Routes{{"/stats", "stats"}} << frame + QStringList{"/stats"};
        QTest::newRow("replacing a frame route")
            << Routes{{"/stats", "stats"}, {"/about", "our about"}}
            << frame + QStringList{"/stats"};
    }

    void theFrameRoutesComeFirstAndApplicationRoutesReplaceThem() {
        QFETCH(Routes, application);
        QFETCH(QStringList, names);
        OrvRouteMap routes;
        for (const auto& [name, text] : application) {
            routes.insert(name, labelled(text));
        }
        OrvNavigator navigator;
        navigator.setRoutes(orvAppRoutes(routes));
        QCOMPARE(navigator.routes().names(), names);

        // Each application route builds its own page, "/about" included.
        for (const auto& [name, text] : application) {
            QCOMPARE(textOf(navigator.pushNamed(name)), text);
        }
    }

    // A page whose required argument is missing fails with the route's name and leaves the
    // stack as it was; "/failed" needs none.
    void theFramePagesNeedTheirArguments_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("builds");
        QTest::newRow("about") << "/about" << false;
        QTest::newRow("license") << "/license" << false;
        QTest::newRow("failed") << "/failed" << true;
    }

    // The about and license pages fail without an argument and leave the stack at its one page;
    // "/failed" builds and goes on top.
    void theFramePagesNeedTheirArguments() {
        QFETCH(QString, route);
        QFETCH(bool, builds);
        Root root;
        OrvNavigator* navigator = root.app->navigator();
        if (builds) {
            QVERIFY(navigator->pushNamed(route) != nullptr);
            QCOMPARE(navigator->depth(), 2);
            return;
        }
        try {
            navigator->pushNamed(route);
            QFAIL("built without its argument");
        } catch (const OrvRouteException& e) {
            QCOMPARE(e.route(), route);
            QVERIFY(QString::fromStdString(e.what()).contains(route));
        }
        QCOMPARE(navigator->depth(), 1);
    }

    // The root is made before it hangs below the models; its first screen must not enter the
    // tree (and look up) before it does.
    void theFirstScreenEntersTheTreeWithTheRoot() {
        // The probe is handed to Root as the first screen and must be mounted, find the dark mode
        // model and be visible.
        QPointer<ModelProbe> probe = new ModelProbe;
        Root root({.firstScreen = probe});
        QVERIFY(probe);
        QCOMPARE(root.app->navigator()->currentPage(), probe.data());
        QVERIFY(probe->isMounted());
        QVERIFY(probe->foundModel);
        QVERIFY(probe->isVisible());
    }

    // An OrvApp never shown or put in a window still deletes its first screen when it dies.
    void aFirstScreenNeverShownGoesWithTheRoot() {
        QPointer<QWidget> first = new QLabel(QStringLiteral("first"));
        { OrvApp app({.firstScreen = first}); }
        QVERIFY(first.isNull());
    }

    // Dark mode starts light, so the light tolvane background is used, and the en_US locale gives
    // the English about text.
    void theRootAppliesTheTolvaneThemeAndTheLanguage() {
        Root root;
        const OrvThemeData theme = OrvTheme::of(root.home);
        QCOMPARE(theme.colorScheme->background(), OrvColorSchemes::lightTolvane().background());
        QCOMPARE(theme.scaling, 0.8);
        QVERIFY(theme.typography == OrvCustomerSchemes::schemeTolvane().typography());
        QCOMPARE(root.home->palette().color(QPalette::Window),
                 OrvColorSchemes::lightTolvane().background());
        QCOMPARE(root.home->about->text(), QStringLiteral("About"));
        QCOMPARE(root.home->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(root.window->windowTitle(), QStringLiteral("Orv - tallyscope"));
        QCOMPARE(navigatorKey().currentContext(), root.app->navigator());
        QCOMPARE(root.app->navigator()->currentPage(), root.home.data());
    }

    void switchesKeepTheNavigatorItsPagesAndTheirState_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<Change>("check");
        // The dark switch changes the palette but not the text.
        QTest::newRow("dark mode")
            << Change([](Root& root) { root.darkMode.toggleMode(); }) << Change([](Root& root) {
                   QCOMPARE(root.home->palette().color(QPalette::Window),
                            OrvColorSchemes::darkTolvane().background());
                   QCOMPARE(root.home->about->text(), "About");
               });
        QTest::newRow("Dutch") << Change([](Root& root) { root.locale.setLocale("nl_NL"); })
                               << Change([](Root& root) {
                                      QCOMPARE(root.home->about->text(), "Over");
                                      // Qt's own strings switch with the frame texts.
                                      QCOMPARE(qtCancel(), "Annuleren");
                                      QCOMPARE(root.home->palette().color(QPalette::Window),
                                               OrvColorSchemes::lightTolvane().background());
                                  });
        // Settling between the two changes makes each one take effect on its own; going back
        // restores English for both.
        QTest::newRow("Dutch, then English") << Change([](Root& root) {
            root.locale.setLocale("nl_NL");
            settle();
            root.locale.setLocale("en_US");
        }) << Change([](Root& root) {
            QCOMPARE(root.home->about->text(), "About");
            QCOMPARE(qtCancel(), "Cancel");
        });
    }

    // Builds state a rebuild could lose, applies the switch, and checks that the same navigator,
    // pages, text, focus, scroll position and selection survive while the consumer has rebuilt.
    void switchesKeepTheNavigatorItsPagesAndTheirState() {
        QFETCH(Change, change);
        QFETCH(Change, check);
        Root root({.routes = {{QStringLiteral("/details"),
                               [](const OrvRouteSettings&) { return new Page; }}}});
        OrvNavigator* navigator = root.app->navigator();
        QPointer<QWidget> details = navigator->pushNamed(QStringLiteral("/details"));
        settle();
        auto* page = static_cast<Page*>(details.data());
        // The window must be active for the focus widget to be reported.
        QVERIFY(QTest::qWaitForWindowActive(root.window.get()));
        page->edit->setText(QStringLiteral("typed"));
        page->edit->setFocus();
        // Row 150 of 200, centred, so the scroll bar leaves 0.
        const QModelIndex row = page->list->model()->index(150, 0);
        page->list->scrollTo(row, QAbstractItemView::PositionAtCenter);
        page->list->setCurrentIndex(row);
        const int scroll = page->list->verticalScrollBar()->value();
        QVERIFY(scroll > 0);
        const int rebuilds = root.rebuilds();

        change(root);
        settle();

        QVERIFY(root.rebuilds() > rebuilds);
        check(root);
        QCOMPARE(root.app->navigator(), navigator);
        QCOMPARE(navigatorKey().currentContext(), navigator);
        QCOMPARE(navigator->pages(), QList<QWidget*>({root.home.data(), details.data()}));
        QCOMPARE(navigator->currentPage(), details.data());
        QCOMPARE(page->edit->text(), QStringLiteral("typed"));
        QCOMPARE(root.window->focusWidget(), page->edit);
        QCOMPARE(page->list->verticalScrollBar()->value(), scroll);
        QCOMPARE(page->list->currentIndex(), row);
    }

    // Changing the customer theme rebuilds but keeps the dark tolvane color scheme set before.
    void aCustomerThemeChangeKeepsTheTolvaneSchemes() {
        Root root;
        root.darkMode.toggleMode();
        settle();
        const int rebuilds = root.rebuilds();
        root.customerTheme.setTheme(OrvCustomerTheme::neutral);
        settle();
        QVERIFY(root.rebuilds() > rebuilds);
        QCOMPARE(OrvTheme::of(root.home).colorScheme->background(),
                 OrvColorSchemes::darkTolvane().background());
    }

    void textLoadersApplyInTheirOrder() {
        const auto own = std::make_shared<OwnUiTextDelegate>();
        // One application loader gives three: it comes first, then the frame's OrvUiText loader,
        // then OrvKitLocalizations.
        const OrvLocalizations::Delegates delegates = orvAppTextDelegates({own});
        QCOMPARE(delegates.size(), 3u);
        QVERIFY(delegates[0] == own);
        QVERIFY(delegates[1]->setType() == typeid(OrvUiText));
        QVERIFY(delegates[2]->setType() == typeid(OrvKitLocalizations));

        // The application's loader of the frame texts stands first, so it wins.
        Root root({.textDelegates = {own}});
        QCOMPARE(root.home->about->text(), QStringLiteral("Info"));
    }

    void unsupportedTextFieldIntentsFailWithoutChangingAnything_data() {
        QTest::addColumn<QString>("intent");
        QTest::newRow("select all and copy") << "TextFieldSelectAllAndCopyIntent";
        QTest::newRow("append text") << "TextFieldAppendTextIntent";
    }

    // Invoking either intent throws with the intent's name as message; triggering its QAction,
    // which has no shortcut, logs one critical line instead, and the page, text, mode and locale
    // stay as they were.
    void unsupportedTextFieldIntentsFailWithoutChangingAnything() {
        QFETCH(QString, intent);
        Root root;
        root.home->edit->setText(QStringLiteral("typed"));
        OrvActionMap* actions = root.app->actionMap();
        QCOMPARE(actions->intents(),
                 QStringList({"TextFieldAppendTextIntent", "TextFieldSelectAllAndCopyIntent"}));
        try {
            actions->invoke(intent);
            QFAIL("the intent ran");
        } catch (const NotImplementedException& e) {
            QCOMPARE(e.message(), intent);
        }

        auto* action = root.app->findChild<QAction*>(intent);
        QVERIFY(action != nullptr);
        QVERIFY(root.app->actions().contains(action));
        QVERIFY(action->shortcuts().isEmpty());
        {
            // Captures the OrvApp log only inside this scope; lines() is still readable after it.
            LogCapture log("OrvApp");
            action->trigger();
        }
        QCOMPARE(LogCapture::lines().size(), 1);
        QCOMPARE(LogCapture::lines().first().type, QtCriticalMsg);
        QVERIFY(LogCapture::lines().first().message.contains(
            QStringLiteral("NotImplementedException: message=") + intent));

        settle();
        QCOMPARE(root.app->navigator()->currentPage(), root.home.data());
        QCOMPARE(root.home->edit->text(), QStringLiteral("typed"));
        QVERIFY(root.darkMode.mode() == OrvThemeMode::light);
        QCOMPARE(root.locale.locale(), QStringLiteral("en_US"));
    }

    // The geometry store is the only listener and close is prevented while the root lives; of two
    // resizes only the last size is written through the application service, and destroying the
    // root removes the listener and lifts the prevention.
    void theWindowIsWatchedWhileTheRootLives() {
        auto root = std::make_unique<Root>();
        const std::shared_ptr<FakeWindowService> service = root->windowService;
        OrvWindowGeometryStore* store = root->app->geometryStore();
        QVERIFY(store != nullptr);
        QCOMPARE(service->listeners(), QList<IWindowListener*>{store});
        QVERIFY(service->isPreventClose());

        // Stored through the application service above the root navigator.
        service->resizeTo(QSizeF(1280, 960));
        service->resizeTo(QSizeF(1300, 900));
        QTRY_COMPARE(root->application.writes,
                     QStringList({"window.width=1300", "window.height=900"}));

        service->resizeTo(QSizeF(1400, 900));
        root.reset();
        QVERIFY(service->listeners().isEmpty());
        QVERIFY(!service->isPreventClose());
    }

    void aCloseRequestDestroysTheWindow() {
        Root root;
        // The close request is answered by destroying the window, once queued events run.
        root.windowService->requestClose();
        settle();
        QVERIFY(root.windowService->destroyed);
    }

    void withoutAWindowServiceTheGeometryIsNotKept() {
        // With no window service there is no geometry store and one warning, and the first screen
        // is still shown.
        LogCapture log("OrvApp");
        Root root({}, false);
        QVERIFY(root.app->geometryStore() == nullptr);
        QCOMPARE(LogCapture::lines().size(), 1);
        QCOMPARE(LogCapture::lines().first().type, QtWarningMsg);
        QCOMPARE(root.app->navigator()->currentPage(), root.home.data());
    }
};

// Runs the OrvApp tests with a QApplication, since they build and show widgets.
QTEST_MAIN(TestOrvApp)
#include "tst_orv_app.moc"
