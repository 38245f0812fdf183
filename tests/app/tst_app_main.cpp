// The entry: the in-process services registered in their order, each failure one line while the
// rest go on; the start-up steps in their order; the eleven providers above every screen and
// nothing above them; the first run and a stored dark mode.

#include "app/app_start.h"
#include "app/dashboard_app.h"
#include "app/service_registration.h"
#include "core/not_implemented_exception.h"
#include "frame/binding/platform_service_registry.h"
#include "frame/binding/qt_window_service.h"
#include "frame/binding/window_service_registry.h"
#include "frame/models/i_application.h"
#include "frame/models/orv_build_version.h"
#include "frame/models/orv_busy_model.h"
#include "frame/models/orv_customer_scheme_model.h"
#include "frame/models/orv_customer_theme_model.h"
#include "frame/models/orv_dark_mode_model.h"
#include "frame/models/orv_flexible_form_field_model.h"
#include "frame/models/orv_form_field_model.h"
#include "frame/models/orv_locale_model.h"
#include "frame/models/orv_scaffold_model.h"
#include "frame/models/orv_widget_context.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/navigation/orv_navigator_key.h"
#include "frame/preferences/key_value_store.h"
#include "frame/preferences/key_value_store_registry.h"
#include "screens/loading_screen.h"
#include "state/orv_multi_provider.h"
#include "state/orv_provider.h"
#include "state/orv_provider_not_found_exception.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "support/task_waiting.h"
#include "support/unprivileged_files.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

using namespace tallyscope;
using namespace tallyscope::testing;

// What stands where the preferences file belongs.
enum class PreferencesEntry { directory, unreadableFile, namedPipe, oversizedFile };
// Registering the enum as a metatype lets QTest::addColumn<PreferencesEntry> and QFETCH carry it
// as a column of the data-driven test below.
Q_DECLARE_METATYPE(PreferencesEntry)

namespace {

// A main window with its view host, the window service over it, and the preferences in a
// folder of the test's own.
struct Program {
    // Each Program gets its own temporary folder, removed when the Program is destroyed, so
    // preferences written in one test never reach another.
    QTemporaryDir folder;
    // Held in a unique_ptr so the destructor can destroy the window at a chosen moment, before the
    // registries are cleared; host and everything appMain puts in it are children of the window
    // and go with it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Owned by the window through the parent chain; the start hands it to appMain as the place
    // where the widget tree lands.
    QWidget* host = new QWidget(window.get());
    // Every recorded registration and every start-up step appends here in call order, so a test
    // can compare the whole sequence at once.
    QStringList trace;

    // The window service registry is process-wide, so each Program registers a service over its
    // own window, and both the destructor and the test's cleanup unregister it.
    Program() {
        (new QVBoxLayout(window.get()))->addWidget(host);
        window->resize(640, 480);
        WindowServiceRegistry::registerService(std::make_shared<QtWindowService>(window.get()));
    }
    // Order matters: the window and the tree below it are destroyed first, settle() then runs the
    // deferred deletions and queued events they leave behind, and only then are the registries
    // cleared.
    ~Program() {
        window.reset();
        settle();
        WindowServiceRegistry::unregister();
        KeyValueStoreRegistry::unregister();
    }

    // Only a path: nothing is created here, and the file store is registered at it only when the
    // start's middle registration runs.
    QString preferencesFile() const { return folder.filePath(QStringLiteral("preferences.json")); }

    // Wraps a named registration so that running it appends "register <name>" to trace and then
    // calls also, if one is given; service and also are captured by value because the registration
    // runs after this call has returned.
    ServiceRegistration recorded(const QString& service, std::function<void()> also = {}) {
        return {service, [this, service, also] {
                    trace.append(QStringLiteral("register ") + service);
                    if (also) {
                        also();
                    }
                }};
    }

    // Three recorded registrations, of which only the middle one registers the file store; each
    // start-up step reported through onStep goes to trace, and errors stays nullptr unless a test
    // passes a stream.
    AppStart start(QTextStream* errors = nullptr) {
        return {
            .registrations = {recorded(QStringLiteral("first")),
                              recorded(QStringLiteral("preferences store"),
                                       [this] {
                                           // Runs when appMain runs this registration, not when
                                           // the AppStart is built, so a test can place anything
                                           // at preferencesFile() in between.
                                           KeyValueStoreRegistry::registerFileStore(
                                               preferencesFile());
                                       }),
                              recorded(QStringLiteral("last"))},
            .onStep = [this](const QString& step) { trace.append(step); },
            .viewHost = host,
            .errors = errors,
        };
    }

    // The screen the root shows, once it shows one.
    QWidget* page() const {
        // qobject_cast yields nullptr while the key has no context or the context is not a
        // navigator, so page() is nullptr until the root shows a screen; the tests poll it with
        // QTRY_.
        auto* navigator = qobject_cast<OrvNavigator*>(navigatorKey().currentContext());
        return navigator != nullptr ? navigator->currentPage() : nullptr;
    }
};

// Turns the look-up's OrvProviderNotFoundException into false; any other exception still escapes
// and fails the test.
template <class T>
bool provided(const QWidget* context) {
    try {
        OrvProvider<T>::of(context);
        return true;
    } catch (const OrvProviderNotFoundException&) {
        return false;
    }
}

} // namespace

class TestAppMain : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The loading screen starts after a second; it may only ever reach a refusing loopback.
        qputenv("TALLYSCOPE_RECORDS_URL", "http://127.0.0.1:1");
    }

    // Also clears the registries after tests that register services without a Program, such as the
    // real in-process registrations.
    void cleanup() {
        WindowServiceRegistry::unregister();
        KeyValueStoreRegistry::unregister();
    }

    void inProcessServicesInTheirOrder() {
        QStringList names;
        for (const auto& registration : inProcessServiceRegistrations()) {
            names.append(registration.service);
        }
        // Six registrations, but the platform registry checked below ends up with five: the
        // preferences store is checked through KeyValueStoreRegistry instead.
        QCOMPARE(names,
                 QStringList({"file picker", "file selector", "open file", "platform directories",
                              "preferences store", "web addresses"}));

        QString errors;
        QTextStream stream(&errors);
        registerServices(inProcessServiceRegistrations(), stream);
        // registerServices writes one line per failed registration to the stream, so empty text
        // means all six succeeded.
        QCOMPARE(errors, QString());
        QCOMPARE(PlatformServiceRegistry::inProcess().names(),
                 QStringList({"file picker", "file selector", "open file", "platform directories",
                              "web addresses"}));
        QVERIFY(KeyValueStoreRegistry::isRegistered());

        auto directories = PlatformServiceRegistry::inProcess().service("platform directories");
        // The platform directories service answers applicationSupport with Qt's writable
        // AppDataLocation.
        QCOMPARE(wait(directories->invoke(QStringLiteral("applicationSupport"), {})).toString(),
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        // waitForOutcome keeps a failure as a value instead of throwing it, so its type can be
        // checked with failureAs.
        const auto picking = waitForOutcome(PlatformServiceRegistry::inProcess()
                                                .service("file picker")
                                                ->invoke(QStringLiteral("pickFiles"), {}));
        QVERIFY(picking.failureAs<NotImplementedException>().has_value());

        // Calls the desktop cannot take fail before anything is opened.
        auto web = PlatformServiceRegistry::inProcess().service("web addresses");
        const auto unknown = waitForOutcome(web->invoke(QStringLiteral("frobnicate"), {}));
        // The message has the form "<service>.<method>: the <service> service has no such method".
        QCOMPARE(unknown.failureAs<NotImplementedException>()->message(),
                 QStringLiteral("web addresses.frobnicate: the web addresses service has no such "
                                "method"));
        // open without an argument is refused as an invalid argument rather than as an unknown
        // method.
        QVERIFY(waitForOutcome(web->invoke(QStringLiteral("open"), {}))
                    .failureAs<std::invalid_argument>());
        // Empty text, text with no scheme and an address with a space in its host are each refused
        // the same way.
        for (const char* address : {"", "no scheme here", "http://exa mple.com"}) {
            QVERIFY2(
                waitForOutcome(web->invoke(QStringLiteral("open"), {QString::fromLatin1(address)}))
                    .failureAs<std::invalid_argument>(),
                address);
        }
    }

    // kind picks what the middle registration throws: 0 a std::runtime_error, 1 a
    // NotImplementedException, 2 an int; reason is the text expected in the error line, which for
    // a thrown value that is not an exception is "unknown error".
    void failedRegistrationIsOneLine_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("standard exception") << 0 << "the disk is full";
        QTest::newRow("not implemented") << 1 << "not on this desktop";
        QTest::newRow("anything else") << 2 << "unknown error";
    }

    void failedRegistrationIsOneLine() {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        QStringList ran;
        const auto ok = [&](const QString& name) {
            return ServiceRegistration{name, [&ran, name] { ran.append(name); }};
        };
        QString errors;
        QTextStream stream(&errors);
        // The failing registration sits between two that succeed, so ran shows that registering
        // goes on past a failure.
        registerServices({ok("file picker"),
                          {QStringLiteral("preferences store"),
                           [kind] {
                               if (kind == 0) {
                                   throw std::runtime_error("the disk is full");
                               }
                               if (kind == 1) {
                                   throw NotImplementedException(
                                       QStringLiteral("not on this desktop"));
                               }
                               throw 42;
                           }},
                          ok("web addresses")},
                         stream);
        QCOMPARE(ran, QStringList({"file picker", "web addresses"}));
        // Exactly one line, ending in a newline, naming the service and the reason in the same
        // place whatever was thrown.
        QCOMPARE(errors, QStringLiteral("tallyscope: could not register the preferences store "
                                        "service: %1; the program may not work as expected\n")
                             .arg(reason));
    }

    // Registrations first (a failing one does not stop the rest or the start), then the
    // start-up steps in their order; the tree lands in the view host.
    void startUpRunsInOrder() {
        Program program;
        QString errors;
        QTextStream stream(&errors);
        AppStart start = program.start(&stream);
        // Inserted at index 1, right after "first"; it is not wrapped by recorded, so it leaves no
        // entry in trace and shows up only in the error text.
        start.registrations.insert(
            1, {QStringLiteral("file selector"), [] { throw std::runtime_error("no dialogs"); }});
        // appMain returns a task; wait runs the event loop until it completes.
        wait(appMain(std::move(start)));
        // The three recorded registrations come first, the failing one between them changing
        // nothing, then each start-up step in the order appMain reports it.
        QCOMPARE(program.trace,
                 QStringList({"register first", "register preferences store", "register last",
                              "initCommon", "customer theme model", "customer scheme model",
                              "application", "initWindow", "providers", "root"}));
        // One newline means one error line, for the one failing registration.
        QCOMPARE(errors.count(u'\n'), 1);
        QVERIFY(errors.contains(QStringLiteral("file selector service: no dialogs")));
        // An OrvMultiProvider under host shows the widget tree was placed in the view host given
        // in the start.
        QVERIFY(program.host->findChild<OrvMultiProvider*>() != nullptr);
    }

    // An empty store: the window at 1280 by 960, light mode, the loading screen.
    void firstRun() {
        Program program;
        wait(appMain(program.start()));
        // QTRY_ because the navigator shows its first page a few event-loop turns after appMain's
        // task completes.
        QTRY_VERIFY(qobject_cast<LoadingScreen*>(program.page()) != nullptr);
        // 1280 by 960 and light mode are what the program uses when the store holds nothing.
        QTRY_COMPARE(program.window->size(), QSize(1280, 960));
        QVERIFY(OrvProvider<OrvDarkModeModel>::of(program.page()).mode() == OrvThemeMode::light);
        QCOMPARE(program.window->windowTitle(), QStringLiteral("Orv - tallyscope"));
    }

    void elevenProvidersAboveEveryScreen() {
        Program program;
        wait(appMain(program.start()));
        QTRY_VERIFY(program.page() != nullptr);
        const QWidget* screen = program.page();
        // Eleven look-ups, one per provided type, each made from the shown screen so it passes
        // through every provider between the screen and the root.
        QVERIFY(provided<IApplication>(screen));
        QVERIFY(provided<OrvCustomerThemeModel>(screen));
        QVERIFY(provided<OrvCustomerSchemeModel>(screen));
        QVERIFY(provided<OrvDarkModeModel>(screen));
        QVERIFY(provided<OrvLocaleModel>(screen));
        QVERIFY(provided<OrvBusyModel>(screen));
        QVERIFY(provided<OrvWidgetContext>(screen));
        QVERIFY(provided<OrvScaffoldModel>(screen));
        QVERIFY(provided<OrvFormFieldModel>(screen));
        QVERIFY(provided<OrvFlexibleFormFieldModel>(screen));
        QVERIFY(provided<OrvBuildVersion>(screen));
        // Beyond being present, three values are fixed: the widget context is app, the build
        // version is default-constructed and the customer theme is tolvane.
        QVERIFY(OrvProvider<OrvWidgetContext>::of(screen) == OrvWidgetContext::app);
        QVERIFY(OrvProvider<OrvBuildVersion>::of(screen) == OrvBuildVersion{});
        QVERIFY(OrvProvider<OrvCustomerThemeModel>::of(screen).theme() ==
                OrvCustomerTheme::tolvane);

        // Nothing is provided above the providers: the view host itself finds no application.
        QVERIFY_THROWS_EXCEPTION(OrvProviderNotFoundException,
                                 OrvProvider<IApplication>::of(program.host));
    }

    // The application service the root is given works on the registered store.
    void applicationServiceUsesTheStore() {
        Program program;
        wait(appMain(program.start()));
        QTRY_VERIFY(program.page() != nullptr);
        IApplication& application = OrvProvider<IApplication>::of(program.page());
        // A key never set reads as empty text, not as a failure.
        QCOMPARE(wait(application.getCookie(QStringLiteral("never.set"))), QString());
        wait(application.setCookie(QStringLiteral("userlocale"), QStringLiteral("nl_NL")));
        // Opening the registry for the same key and reading it back shows setCookie wrote through
        // the file store the start registered.
        auto store = KeyValueStoreRegistry::open(QStringLiteral("userlocale"));
        QCOMPARE(wait(store->getString(QStringLiteral("userlocale"))),
                 std::optional<QString>(QStringLiteral("nl_NL")));
    }

    void startsWithDefaultsWhateverHoldsThePreferences_data() {
        QTest::addColumn<PreferencesEntry>("entry");
        QTest::addColumn<QString>("reason");
        QTest::newRow("directory")
            << PreferencesEntry::directory << "it is a directory, not a file";
        // strerror(EACCES) makes the expected reason follow the platform's own wording for a
        // denied read.
        QTest::newRow("file without read permission")
            << PreferencesEntry::unreadableFile
            << "it cannot be read: " + QString::fromLocal8Bit(std::strerror(EACCES));
        QTest::newRow("named pipe") << PreferencesEntry::namedPipe << "it is not a regular file";
        // 100000000 bytes is far above the 1048576-byte limit the expected message names.
        QTest::newRow("file of 100 MB")
            << PreferencesEntry::oversizedFile
            << "it holds 100000000 bytes, more than the 1048576 preferences may take";
    }

    // Preferences that cannot be read do not keep the program from starting: it starts with
    // its defaults, says once why, and leaves the entry as it found it.
    void startsWithDefaultsWhateverHoldsThePreferences() {
        QFETCH(PreferencesEntry, entry);
        QFETCH(QString, reason);
        Program program;
        const QString path = program.preferencesFile();
        const QByteArray name = QFile::encodeName(path);
        // Each row puts a different kind of entry at the preferences path before the program
        // starts.
        switch (entry) {
        case PreferencesEntry::directory:
            QVERIFY(QDir().mkpath(path));
            break;
        case PreferencesEntry::namedPipe:
            // A named pipe with owner read and write; opening it for reading could block with no
            // writer, so the program must refuse it without reading.
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
            break;
        case PreferencesEntry::unreadableFile:
        case PreferencesEntry::oversizedFile: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Content that would make the program start dark and 900 wide if it were read, so
            // light mode and 1280 by 960 later show it was not used.
            file.write("{\"theme.mode\": \"dark\", \"window.width\": \"900\"}");
            if (entry == PreferencesEntry::oversizedFile) {
                // Grows the file past the size limit while keeping the readable JSON at its start.
                QVERIFY(file.resize(100'000'000));
            } else {
                // Mode 0 takes every permission away from the file itself.
                QCOMPARE(::chmod(name.constData(), 0), 0);
            }
            break;
        }
        }
        // Only the entry itself may be closed to the user, not the way to it.
        QFile::setPermissions(program.folder.path(), QFile::permissions(program.folder.path()) |
                                                         QFile::ReadGroup | QFile::ExeGroup |
                                                         QFile::ReadOther | QFile::ExeOther);
        // lstat does not follow links, so the entry itself is recorded: its mode, inode, size and
        // modification time are compared after the run.
        struct stat before {};
        QCOMPARE(::lstat(name.constData(), &before), 0);

        QList<LogLine> logged;
        {
            // Both objects live only in this block, so they are gone before the checks below run.
            const UnprivilegedFiles asAUser;
            // Captures messages of the FileKeyValueStore category while the program starts.
            LogCapture capture("FileKeyValueStore");
            wait(appMain(program.start()));
            QTRY_VERIFY(qobject_cast<LoadingScreen*>(program.page()) != nullptr);
            QTRY_COMPARE(program.window->size(), QSize(1280, 960));
            // The models read their settings a turn or two after they are made.
            settle();
            QVERIFY(OrvProvider<OrvDarkModeModel>::of(program.page()).mode() ==
                    OrvThemeMode::light);
            // Copied out before the capture ends with the block.
            logged = LogCapture::lines();
        }
        // One critical line only, although the store is reached by more than one model during the
        // start.
        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged.first().type, QtCriticalMsg);
        QCOMPARE(logged.first().message,
                 "Not using the preferences file " + path + ", which is left as it is: " + reason);

        // Same mode, inode, size and nanoseconds of the modification time: the entry was not
        // replaced, truncated, rewritten or re-permissioned.
        struct stat after {};
        QCOMPARE(::lstat(name.constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }

    // A stored dark mode: the model is made light and turns dark, telling its listeners, once
    // its load step has read the store.
    void storedDarkModeTurnsDark() {
        Program program;
        // Writes dark through a store of its own, then unregisters it, so the start's middle
        // registration opens the same file afresh.
        KeyValueStoreRegistry::registerFileStore(program.preferencesFile());
        wait(KeyValueStoreRegistry::open(QStringLiteral("theme.mode"))
                 ->setString(QStringLiteral("theme.mode"), QStringLiteral("dark")));
        KeyValueStoreRegistry::unregister();

        wait(appMain(program.start()));
        // The providers make their values as they enter the tree, before the store is read.
        OrvComponent::mountTree(program.host);
        // The root is found under host right after mounting, before any event-loop turn has let a
        // model read the store.
        auto* root = program.host->findChild<DashboardApp*>();
        QVERIFY(root != nullptr);
        OrvDarkModeModel& darkMode = OrvProvider<OrvDarkModeModel>::of(root);
        QVERIFY(darkMode.mode() == OrvThemeMode::light);
        // The spy is attached while the mode is still light, so the later change to dark is
        // counted.
        QSignalSpy changes(&darkMode, &OrvChangeNotifier::changed);
        QTRY_VERIFY(darkMode.mode() == OrvThemeMode::dark);
        // Exactly one change notification for the one read.
        QCOMPARE(changes.count(), 1);
    }
};

QTEST_MAIN(TestAppMain)
#include "tst_app_main.moc"
