// The program's main window and its native services: the view host, the eleven services in their
// order, the window service over the window, and what a service without a desktop counterpart
// answers.

#include "app/app_start.h"
#include "main_window.h"
#include "register_generated_plugins.h"

#include "core/not_implemented_exception.h"
#include "frame/binding/i_window_service.h"
#include "frame/binding/platform_service_registry.h"
#include "frame/binding/window_service_registry.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/navigation/orv_navigator_key.h"
#include "frame/preferences/key_value_store.h"
#include "frame/preferences/key_value_store_registry.h"
#include "support/task_waiting.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tallyscope;
using namespace tallyscope::testing;

class TestRunner : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The loading screen starts after a second; it may only ever reach a refusing loopback.
        qputenv("TALLYSCOPE_RECORDS_URL", "http://127.0.0.1:1");
    }

    void cleanup() {
        WindowServiceRegistry::unregister();
        KeyValueStoreRegistry::unregister();
    }

    void servicesAreRegisteredInTheirOrder() {
        const QStringList expected{"clipboard",     "device info",       "file picker",
                                   "file selector", "engine context",    "open file",
                                   "screen info",   "preferences store", "data transfer",
                                   "web addresses", "window manager"};
        QCOMPARE(nativeServiceNames(), expected);
        MainWindow window;
        QCOMPARE(window.registry().names(), expected);
    }

    // The view host is the window's content, the window keeps its first frame, and the library
    // reaches both the host and the window service over this window while the window lives.
    void windowHostsTheView() {
        auto window = std::make_unique<MainWindow>();
        QCOMPARE(window->centralWidget(), window->viewHost());
        QCOMPARE(window->size(), MainWindow::initialSize);
        QCOMPARE(NativeServiceRegistry::current(), &window->registry());
        QCOMPARE(NativeServiceRegistry::current()->viewHost(), window->viewHost());

        auto service = WindowServiceRegistry::maybeService();
        QVERIFY(service != nullptr);
        wait(service->setBounds(QPointF(40, 30), QSizeF(900, 700)));
        QCOMPARE(window->geometry().size(), QSize(900, 700));
        const QRectF bounds = wait(service->getBounds());
        QCOMPARE(bounds.size(), QSizeF(900, 700));

        // The same service by name, as the registry hands it out.
        auto manager = window->registry().service(QStringLiteral("window manager"));
        wait(manager->invoke(QStringLiteral("setTitle"), {QStringLiteral("Orv - tallyscope")}));
        QCOMPARE(window->windowTitle(), QStringLiteral("Orv - tallyscope"));
        const QVariantList managed =
            wait(manager->invoke(QStringLiteral("getBounds"), {})).toList();
        QCOMPARE(managed.size(), 4);
        QCOMPARE(QSizeF(managed.at(2).toDouble(), managed.at(3).toDouble()), QSizeF(900, 700));

        window.reset();
        QCOMPARE(NativeServiceRegistry::current(), nullptr);
        QCOMPARE(WindowServiceRegistry::maybeService(), nullptr);
    }

    void unavailableServicesSaySo_data() {
        QTest::addColumn<QString>("service");
        for (const char* name :
             {"file picker", "file selector", "engine context", "data transfer"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }

    void unavailableServicesSaySo() {
        QFETCH(QString, service);
        MainWindow window;
        const auto outcome =
            waitForOutcome(window.registry().service(service)->invoke(QStringLiteral("open"), {}));
        const auto failure = outcome.failureAs<NotImplementedException>();
        QVERIFY(failure.has_value());
        QVERIFY2(failure->message().contains(service), qPrintable(failure->message()));
        QVERIFY(failure->message().contains(QStringLiteral("not available on this platform")));
    }

    // The native preferences store is the store the library registered: what one writes the
    // other reads.
    void preferencesStoreIsTheLibrarys() {
        QTemporaryDir folder;
        KeyValueStoreRegistry::registerFileStore(folder.filePath(QStringLiteral("settings.json")));
        MainWindow window;
        auto preferences = window.registry().service(QStringLiteral("preferences store"));

        wait(preferences->invoke(QStringLiteral("setString"),
                                 {QStringLiteral("userlocale"), QStringLiteral("nl_NL")}));
        auto store = KeyValueStoreRegistry::open(QStringLiteral("userlocale"));
        QCOMPARE(wait(store->getString(QStringLiteral("userlocale"))),
                 std::optional<QString>(QStringLiteral("nl_NL")));

        wait(store->setBool(QStringLiteral("fixed.drawer.only.icons"), true));
        QCOMPARE(wait(preferences->invoke(QStringLiteral("getBool"),
                                          {QStringLiteral("fixed.drawer.only.icons")})),
                 QVariant(true));
        QCOMPARE(wait(preferences->invoke(QStringLiteral("getString"),
                                          {QStringLiteral("window.width")})),
                 QVariant());
    }

    // The library fills the view host the registry carries. Closing the window reaches the root
    // frame, which destroys the window; with the last window gone the program's loop ends.
    void closingTheWindowEndsTheProgram() {
        QTemporaryDir folder;
        QPointer<MainWindow> window = new MainWindow;
        const QString settings = folder.filePath(QStringLiteral("settings.json"));
        wait(appMain({.registrations = {{QStringLiteral("preferences store"), [settings] {
                                             KeyValueStoreRegistry::registerFileStore(settings);
                                         }}}}));
        QTRY_VERIFY(window->isVisible());
        QTRY_VERIFY(navigatorKey().currentContext() != nullptr);
        auto* navigator = qobject_cast<OrvNavigator*>(navigatorKey().currentContext());
        QVERIFY(window->viewHost()->isAncestorOf(navigator));
        QTRY_VERIFY(navigator->currentPage() != nullptr &&
                    navigator->currentPage()->inherits("tallyscope::LoadingScreen"));

        // Status 2 would be the guard's: the loop did not end.
        QApplication::setQuitOnLastWindowClosed(true);
        QTimer::singleShot(0, window, [window] { window->close(); });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        guard.start(30'000);
        QCOMPARE(QApplication::exec(), 0);
        QTRY_VERIFY(window.isNull());
        QCOMPARE(NativeServiceRegistry::current(), nullptr);
        QCOMPARE(navigatorKey().currentContext(), nullptr);
    }
};

QTEST_MAIN(TestRunner)
#include "tst_runner.moc"
