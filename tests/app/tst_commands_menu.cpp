/*
 * Drives the dashboard's app-bar commands menu, the about page and the folder-reading commands
 * through real widgets and key presses, then checks the texts shown, the navigator's page stack,
 * the session's records and the toasts. A Fixture builds a DataSession over a file cache in a
 * temporary folder and an in-memory fake server, opens it with given records and waits for the
 * load. Only then does it mount an AppRoot whose navigator gets the frame's page routes, push the
 * DashboardScreen and wait for the view model to finish counting. A FakeFolderPicker answers the
 * folder dialog, so each case sets its answer before triggering "Open folder…" and afterwards
 * reads how often it was asked. Keys go through press, which reactivates the window first because
 * window shortcuts only fire in the active window.
 */
#include "app_root.h"
#include "dashboard_probes.h"
#include "data/cache/record_file_cache.h"
#include "data/fake_clock.h"
#include "data/loader/record_data_loader.h"
#include "fake_http_client.h"
#include "frame/components/control/orv_button.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/pages/orv_about_page.h"
#include "frame/pages/orv_frame_page_builders.h"
#include "frame/pages/orv_license_list_model.h"
#include "frame/pages/orv_license_page.h"
#include "screens/dashboard_actions.h"
#include "screens/dashboard_page.h"
#include "screens/dashboard_screen.h"
#include "screens/loading_screen.h"
#include "session/data_session.h"
#include "session/records_folder_preference.h"
#include "support/records.h"
#include "support/task_waiting.h"
#include "view/dashboard_view_model.h"
#include "widgets/appbar/command_action.h"
#include "widgets/appbar/commands_menu_button.h"
#include "widgets/appbar/shortcut_overlay.h"
#include "widgets/folder/records_folder_picker.h"
#include "widgets/users/user_list.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace tallyscope;
using namespace tallyscope::testing;

namespace {

// Answers "Open folder…" with a folder of the test's (nothing: cancelled).
struct FakeFolderPicker : RecordsFolderPicker {
    // Returned unchanged by every pickFolder call; left empty, it plays a cancelled dialog, so no
    // load starts.
    std::optional<QString> answer;
    // Counts pickFolder calls; the cases expect exactly one per trigger of the open-folder action.
    int asked = 0;

    // Ignores the parent widget and both strings it is given, so a case cannot check the dialog's
    // title or start folder through it.
    std::optional<QString> pickFolder(QWidget*, const QString&, const QString&) override {
        ++asked;
        return answer;
    }
};

// Builds one usage record on 5 March of the given year for the given user, always with the same
// app, so records differ only in year and user.
UsageRecord run(int year, const QString& user) {
    return RunAt(day(year, 3, 5)).user(user).app(u"notes"_qs);
}

// The dashboard on a root navigator with the frame's pages, in the year 2026, its session
// holding records as if loaded from a server in memory.
struct Fixture {
    // Holds the record cache: the cache's folder-returning coroutine yields this path, so the
    // cache files are removed together with the fixture.
    QTemporaryDir cacheDir;
    // Shared by the cache and the loader so both read the same fixed time.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    // Serves year files from memory to the FakeHttpClient built on it; a case may clear its files
    // so that a later reload cannot be served from it.
    std::shared_ptr<FakeHttpClient::Server> server = std::make_shared<FakeHttpClient::Server>();
    std::shared_ptr<FakeFolderPicker> picker = std::make_shared<FakeFolderPicker>();
    // QPointer so the fixture reads null rather than a dangling pointer once the root has
    // destroyed the widgets.
    QPointer<OrvNavigator> navigator;
    QPointer<DashboardScreen> screen;
    // Optional so the root and its window are built only after the session has loaded, through
    // emplace in the constructor.
    std::optional<AppRoot> root;

    // The order matters: the session is opened and its load awaited before the root exists, the
    // screen is pushed only after the root has settled, and counting is awaited last, so every
    // case starts on figures that are already counted.
    explicit Fixture(RecordList records, const QString& language = u"en_US"_qs) {
        const QString base = cacheDir.path();
        auto cache = std::make_shared<RecordFileCache>(
            [base]() -> QCoro::Task<QString> { co_return base; }, clock);
        // The loader's requests go through a FakeHttpClient built on the shared server, which the
        // cases fill and inspect.
        auto session = std::make_unique<DataSession>(
            cache,
            std::make_unique<RecordDataLoader>(cache, std::make_unique<FakeHttpClient>(server),
                                               clock, u"http://127.0.0.1:9"_qs));
        // If open fails, QVERIFY returns from the constructor and the case is already marked as
        // failed.
        QVERIFY(session->open(std::move(records)));
        // Opening starts a load job; the wait of up to ten seconds makes sure the screen is built
        // on loaded records.
        QVERIFY(QTest::qWaitFor([&] { return !session->isRunning(SessionJob::load); }, 10'000));
        root.emplace(
            [this](QWidget* context) {
                navigator = new OrvNavigator(context);
                navigator->setRoutes(orvFramePageBuilders());
                return navigator.data();
            },
            QSize(1280, 960), language);
        // Lets the root finish loading its texts and its layout before anything is pushed.
        settle();
        // Pushed once the texts are loaded above the navigator, as the loading screen does.
        screen = new DashboardScreen(std::move(session));
        // Must be set before any open-folder trigger; the screen and the fixture share the picker,
        // so the cases can keep editing its answer.
        screen->setFolderPicker(picker);
        navigator->push(screen);
        // Window shortcuts, Escape on a page among them, work in the active window.
        root->window.activateWindow();
        // Without the activation, the first window shortcut pressed would be ignored.
        QVERIFY(QTest::qWaitForWindowActive(&root->window));
        settle();
        // The view model counts the figures after the load; each case starts only once that has
        // finished.
        QVERIFY(QTest::qWaitFor([this] { return !screen->viewModel()->isCounting(); }, 10'000));
        settle();
    }

    DashboardPage* page() const { return screen->page(); }
    DashboardActions* actions() const { return screen->actions(); }
    DataSession* session() const { return screen->session(); }
    CommandsMenuButton* commands() const { return page()->commandsMenu(); }
    // The cases compare these texts against strings that start with a severity name, such as an ok
    // or error prefix.
    QStringList toasts() const { return toastTexts(root->window); }

    // Sends a key as the keyboard would, after making sure there is an active window for window
    // shortcuts to fire in.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Offscreen, a page pushed leaves no window active (a passing pop-up window took the
        // activation and went), and Qt offers window shortcuts only in the active window.
        if (QApplication::activeWindow() == nullptr) {
            root->window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&root->window));
        }
        // Targets the focused widget, or the window when nothing has focus.
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &root->window, Qt::Key(key), modifiers);
        // Settling after the key lets its effects show before the next check.
        settle();
    }

    // Waits for the load job and then for the counting, settling after each. It returns true only
    // if both finish within ten seconds each, so a load that fails but ends still returns true.
    bool loadEnds() {
        const bool ended =
            QTest::qWaitFor([this] { return !session()->isRunning(SessionJob::load); }, 10'000);
        settle();
        const bool counted =
            QTest::qWaitFor([this] { return !screen->viewModel()->isCounting(); }, 10'000);
        settle();
        return ended && counted;
    }

    // Null whenever the current page is not the about page, for example on the dashboard or on a
    // licence page.
    OrvAboutPage* aboutPage() const {
        return qobject_cast<OrvAboutPage*>(navigator->currentPage());
    }
};

// Lists each record's app in the session's order, so a case can check both which records were read
// and their order.
QStringList appsOf(const RecordList& records) {
    QStringList apps;
    for (const UsageRecord& record : records) {
        apps << record.app();
    }
    return apps;
}

// Overwrites the file; a failed open or a short write fails the case, and the file closes when it
// goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// One tab-separated line dated 5 May of the year, with the app in the second column and the other
// fields fixed.
QByteArray yearLine(int year, const QString& app) {
    return QStringLiteral("%1-05-05 10:00:00\t%2\tx\tjdoe\ty\tLinux\n").arg(year).arg(app).toUtf8();
}

// Package names in the model's row order, so a position found with indexOf is also the model row.
QStringList namesOf(const OrvLicenseListModel& entries) {
    QStringList names;
    for (int row = 0; row < entries.rowCount(); ++row) {
        names << entries.package(row).packageName;
    }
    return names;
}

} // namespace

// The app bar's commands menu, the about page it opens, and reading the year files from a
// folder the user picks.
class TestCommandsMenu : public QObject {
    Q_OBJECT

private slots:
    // Each case is bracketed by the shared root setup and teardown.
    void init() { beginRootCase(); }
    void cleanup() { endRootCase(); }

    // Each row pairs a language with the menu's texts in order and the button's accessible name;
    // the keyboard walk in the test relies on this order.
    void menuHoldsTheCommandsWithTheirKeys_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("buttonName");
        QTest::newRow("English") << u"en_US"_qs
                                 << QStringList{u"Runs"_qs,
                                                u"Export\u2026"_qs,
                                                u"Clear disk cache"_qs,
                                                u"Open folder\u2026"_qs,
                                                u"Show these shortcuts"_qs,
                                                u"About Tallyscope"_qs}
                                 << u"More commands"_qs;
        QTest::newRow("Dutch") << u"nl_NL"_qs
                               << QStringList{u"Runs"_qs,
                                              u"Exporteren\u2026"_qs,
                                              u"Schijfcache wissen"_qs,
                                              u"Map openen\u2026"_qs,
                                              u"Deze sneltoetsen tonen"_qs,
                                              u"Over Tallyscope"_qs}
                               << u"Meer opdrachten"_qs;
    }

    void menuHoldsTheCommandsWithTheirKeys() {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        QFETCH(QString, buttonName);
        Fixture f(RecordList{run(2026, u"amy"_qs)}, language);
        CommandsMenuButton* commands = f.commands();
        QVERIFY(commands->isVisible());
        QCOMPARE(commands->button()->control()->accessibleName(), buttonName);

        // The same actions as everywhere else, so their keys show beside their texts.
        QCOMPARE(commands->menu()->actions(), f.actions()->menuCommands());
        QStringList shown;
        for (QAction* action : commands->menu()->actions()) {
            shown << action->text();
        }
        QCOMPARE(shown, texts);
        // The keys come from these shared actions, which is how the menu can show them beside the
        // texts.
        QCOMPARE(f.actions()->exportMenu()->shortcut(), QKeySequence(u"Ctrl+E"_qs));
        QCOMPARE(f.actions()->openFolder()->shortcut(), QKeySequence(u"Ctrl+O"_qs));
        QCOMPARE(f.actions()->showShortcuts()->shortcut(), QKeySequence(u"F1"_qs));

        // By keyboard: the focused button opens the menu on its first entry; Up goes round to
        // "About Tallyscope", Up again to the shortcut card, which Return opens.
        commands->button()->control()->setFocus(Qt::TabFocusReason);
        settle();
        // Space on the focused button opens the menu with its first action active.
        f.press(Qt::Key_Space);
        QVERIFY(commands->menu()->isVisible());
        QCOMPARE(commands->menu()->activeAction(), f.actions()->showRuns());
        // Up from the first entry wraps to the last one.
        QTest::keyClick(commands->menu(), Qt::Key_Up);
        QCOMPARE(commands->menu()->activeAction(), f.actions()->showAbout());
        // A second Up lands on the second-to-last entry, the shortcut card; Return triggers it and
        // closes the menu.
        QTest::keyClick(commands->menu(), Qt::Key_Up);
        QTest::keyClick(commands->menu(), Qt::Key_Return);
        settle();
        QVERIFY(!commands->menu()->isVisible());
        QVERIFY(f.page()->shortcutOverlay()->isOpen());
    }

    void aboutShowsVersionAndLicencesAndEscapeCloses_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("noteStart");
        // Each row gives the language and the opening words of the about page's description in it.
        QTest::newRow("English") << u"en_US"_qs << u"Shows how"_qs;
        QTest::newRow("Dutch") << u"nl_NL"_qs << u"Laat zien"_qs;
    }

    void aboutShowsVersionAndLicencesAndEscapeCloses() {
        QFETCH(QString, language);
        QFETCH(QString, noteStart);
        Fixture f(RecordList{run(2026, u"amy"_qs)}, language);
        f.actions()->showAbout()->trigger();
        settle();
        OrvAboutPage* about = f.aboutPage();
        QVERIFY(about);
        QCOMPARE(about->info().applicationName, u"Tallyscope"_qs);
        // The expected version is defined by the build, so the page is checked against the version
        // the build was given.
        QCOMPARE(about->info().version, QStringLiteral(TALLYSCOPE_TEST_VERSION));
        QVERIFY(about->info().description.startsWith(noteStart));
        // In both languages the description names the system documentation folder.
        QVERIFY(about->info().description.contains(u"/usr/share/doc/"_qs));
        // The licences load asynchronously, so the entries are read only once licensesLoaded turns
        // true, within five seconds.
        QVERIFY(QTest::qWaitFor([about] { return about->licensesLoaded(); }, 5000));
        const QStringList names = namesOf(*about->entries());
        // Those whose licence files the build found; on a machine set up by tools/setup.sh,
        // every one.
        for (const QString& expected : {u"libcurl"_qs, u"QCoro"_qs, u"Qt 6"_qs, u"Qt Charts"_qs,
                                        u"zlib"_qs, u"Geist"_qs, u"Lucide"_qs}) {
            // On failure the message lists every name found, which shows which licence files were
            // missing.
            QVERIFY2(names.contains(expected), qPrintable(names.join(u", ")));
        }

        // Enter on an entry opens its full text; Escape goes back, twice to the dashboard.
        QListView* list = about->licenseList();
        list->setFocus(Qt::TabFocusReason);
        // Selects by position: names follows the model's rows, so its index is the row.
        list->setCurrentIndex(about->entries()->index(names.indexOf(u"zlib"_qs)));
        QTest::keyClick(list, Qt::Key_Return);
        settle();
        QVERIFY(qobject_cast<OrvLicensePage*>(f.navigator->currentPage()));
        // Three pages deep: the dashboard, the about page and the licence page.
        QCOMPARE(f.navigator->depth(), 3);
        // Escape goes through press so that it reaches the window shortcut in the active window.
        f.press(Qt::Key_Escape);
        QCOMPARE(f.navigator->depth(), 2);
        // The about page becomes the current page again; the wait covers the moment until it is
        // visible.
        QVERIFY(QTest::qWaitFor([&] { return f.aboutPage() && f.aboutPage()->isVisible(); }));
        f.press(Qt::Key_Escape);
        QCOMPARE(f.navigator->depth(), 1);
        QCOMPARE(f.navigator->currentPage(), f.screen.data());
        // Escape on the dashboard is its own again: it clears filters, it opens nothing.
        f.press(Qt::Key_Escape);
        // Depth stays at one: at the root, Escape is left to the dashboard.
        QCOMPARE(f.navigator->depth(), 1);
    }

    void openFolderLoadsItsYearFilesAndRemembersIt_data() {
        // Both rows must end in the same action: one clicks through the menu, the other presses
        // Ctrl+O.
        QTest::addColumn<bool>("viaMenu");
        QTest::newRow("menu") << true;
        QTest::newRow("Ctrl+O") << false;
    }

    void openFolderLoadsItsYearFilesAndRemembersIt() {
        QFETCH(bool, viaMenu);
        QTemporaryDir years;
        // Two year files, the older with one line and the newer with two, so a full read yields
        // three records.
        writeFile(years.filePath(u"record-2024.tsv"_qs), yearLine(2024, u"old"_qs));
        writeFile(years.filePath(u"record-2026.tsv"_qs),
                  yearLine(2026, u"mail"_qs) + yearLine(2026, u"chat"_qs));
        Fixture f(RecordList{run(2026, u"amy"_qs)});
        // Set before the trigger, so pickFolder returns it at once.
        f.picker->answer = years.path();
        if (viaMenu) {
            // Clicking shows the menu; it is then hidden and the action triggered directly rather
            // than by clicking the entry.
            QTest::mouseClick(f.commands()->button()->control(), Qt::LeftButton);
            QVERIFY(f.commands()->menu()->isVisible());
            f.commands()->menu()->hide();
            f.actions()->openFolder()->trigger();
        } else {
            // Gives a widget in the page the focus, so the key goes from there to the window
            // shortcut.
            f.page()->userList()->view()->setFocus();
            f.press(Qt::Key_O, Qt::ControlModifier);
        }
        // Asked exactly once, whichever way the action was reached.
        QCOMPARE(f.picker->asked, 1);
        QVERIFY(f.loadEnds());
        // The folder's records replace the one the fixture opened with, in file order: the 2024
        // file's app first, then the two lines of the 2026 file.
        QCOMPARE(appsOf(*f.session()->records()), (QStringList{u"old"_qs, u"mail"_qs, u"chat"_qs}));
        // The source becomes the cleaned folder path.
        QCOMPARE(f.session()->recordsUrl(), QDir::cleanPath(years.path()));
        QVERIFY2(
            f.toasts().contains(u"ErrorSeverity.ok: Year files read from %1 (3 records)"_qs.arg(
                QDir::cleanPath(years.path()))),
            qPrintable(f.toasts().join(u" | "_qs)));
        // The folder is stored for the next start; storedRecordsFolder is asynchronous, so wait
        // blocks until it has an answer.
        QCOMPARE(wait(storedRecordsFolder()), std::optional<QString>(years.path()));

        // Reload reads the folder again: a changed file is picked up, no server is asked.
        writeFile(years.filePath(u"record-2026.tsv"_qs), yearLine(2026, u"edited"_qs));
        f.server->files.clear();
        f.actions()->reload()->trigger();
        QVERIFY(QTest::qWaitFor([&] { return !f.session()->isRunning(SessionJob::reload); }));
        settle();
        // Two records: the unchanged 2024 line and the edited 2026 line.
        QCOMPARE(appsOf(*f.session()->records()), (QStringList{u"old"_qs, u"edited"_qs}));
    }

    void openFolderThatFailsKeepsRecordsAndSource_data() {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("named");
        // In each message, %1 stands for the cleaned temporary folder.
        QTest::newRow("missing folder") << u"missing"_qs << u"No such folder: %1/gone"_qs;
        QTest::newRow("no year file")
            << u"empty"_qs << u"No year file (record-YYYY.tsv) in the folder: %1"_qs;
        QTest::newRow("unreadable year file")
            << u"directory"_qs << u"record-2025.tsv: Not a regular file: %1/record-2025.tsv"_qs;
    }

    void openFolderThatFailsKeepsRecordsAndSource() {
        QFETCH(QString, setUp);
        QFETCH(QString, named);
        QTemporaryDir years;
        QString folder = years.path();
        if (setUp == u"missing") {
            folder += u"/gone"_qs;
        } else if (setUp == u"directory") {
            writeFile(years.filePath(u"record-2024.tsv"_qs), yearLine(2024, u"old"_qs));
            QVERIFY(QDir(folder).mkdir(u"record-2025.tsv"_qs));
        }
        Fixture f(RecordList{run(2026, u"amy"_qs)});
        const QString before = f.session()->recordsUrl();
        f.picker->answer = folder;
        f.actions()->openFolder()->trigger();
        // loadEnds is true even for a failed load; the checks after it show that nothing changed.
        QVERIFY(f.loadEnds());
        // Still the single record the fixture opened with.
        QCOMPARE(f.session()->records()->size(), std::size_t(1));
        QCOMPARE(f.session()->recordsUrl(), before);
        const QString expected = named.arg(QDir::cleanPath(years.path()));
        const QStringList toasts = f.toasts();
        // Exactly one toast, at error severity, holding the expected message.
        QVERIFY2(toasts.size() == 1 && toasts.first().startsWith(u"ErrorSeverity.error: "_qs) &&
                     toasts.first().contains(expected),
                 qPrintable(toasts.join(u" | "_qs) + u" / expected: "_qs + expected));
        // A folder that failed to load is not remembered.
        QCOMPARE(wait(storedRecordsFolder()), std::nullopt);
    }

    // With no answer set, pickFolder returns nothing: no load starts, the source stays the same
    // and no toast appears.
    void cancelledPickerChangesNothing() {
        Fixture f(RecordList{run(2026, u"amy"_qs)});
        const QString before = f.session()->recordsUrl();
        f.actions()->openFolder()->trigger();
        settle();
        QCOMPARE(f.picker->asked, 1);
        QVERIFY(!f.session()->isRunning(SessionJob::load));
        QCOMPARE(f.session()->recordsUrl(), before);
        QVERIFY(f.toasts().isEmpty());
    }

    // At start the loading screen asks where to read from before it loads.
    void startReadsTheRememberedFolder() {
        QTemporaryDir years;
        writeFile(years.filePath(u"record-2025.tsv"_qs), yearLine(2025, u"kept"_qs));
        QTemporaryDir cacheDir;
        const QString base = cacheDir.path();
        auto clock = std::make_shared<FakeClock>();
        auto server = std::make_shared<FakeHttpClient::Server>();
        std::unique_ptr<DataSession> opened;
        int asked = 0;
        // The session factory builds the same cache, loader and fake server as the Fixture, but is
        // called by the loading screen.
        LoadingScreen::Settings settings{
            .makeSession =
                [&] {
                    auto cache = std::make_shared<RecordFileCache>(
                        [base]() -> QCoro::Task<QString> { co_return base; }, clock);
                    return std::make_unique<DataSession>(
                        cache, std::make_unique<RecordDataLoader>(
                                   cache, std::make_unique<FakeHttpClient>(server), clock,
                                   u"http://127.0.0.1:9"_qs));
                },
            .clock = clock,
            .startDelay = std::chrono::milliseconds(0),
            .openDashboard =
                [&](std::unique_ptr<DataSession> session) {
                    opened = std::move(session);
                    return new QWidget;
                },
            .recordsUrl = [&]() -> QCoro::Task<std::optional<QString>> {
                ++asked;
                co_return years.path();
            },
        };
        // The loading screen is the navigator's first page, in a root set up with the texts
        // delegate as the application's root.
        ProviderRoot root(
            [&settings](QWidget* context) {
                auto* navigator = new OrvNavigator(context);
                navigator->push(new LoadingScreen(settings));
                return navigator;
            },
            {.texts = {std::make_shared<OrvTallyscopeTextDelegate>()}, .application = true});
        // Waits until the loading screen has handed over its session.
        QVERIFY(QTest::qWaitFor([&] { return opened != nullptr; }, 10'000));
        QCOMPARE(asked, 1);
        // The session's source is the cleaned folder path, and its records are the folder's single
        // line.
        QCOMPARE(opened->recordsUrl(), QDir::cleanPath(years.path()));
        QCOMPARE(appsOf(*opened->records()), QStringList{u"kept"_qs});
    }

    // A folder named for this run wins over the one remembered.
    void storedFolderGivesWayToTheEnvironment() {
        // Stores a folder and checks that it reads back; then, while the records address is set in
        // the environment, storedRecordsFolder yields nothing.
        wait(storeRecordsFolder(u"/srv/years"_qs));
        QCOMPARE(wait(storedRecordsFolder()), std::optional<QString>(u"/srv/years"_qs));
        qputenv("TALLYSCOPE_RECORDS_URL", "https://records.example");
        const std::optional<QString> stored = wait(storedRecordsFolder());
        // Unset before comparing, so a failed check does not leave the variable set for later
        // cases.
        qunsetenv("TALLYSCOPE_RECORDS_URL");
        QCOMPARE(stored, std::nullopt);
    }

    // Not a check: with TALLYSCOPE_SHOTS set to a folder, writes the open commands menu and the
    // about page, in light and dark mode, English and Dutch, for a person to look at.
    void screenshots() {
        const QString folder = qEnvironmentVariable("TALLYSCOPE_SHOTS");
        // Without the variable the case is skipped, so normal runs write no files.
        if (folder.isEmpty()) {
            QSKIP("TALLYSCOPE_SHOTS is not set");
        }
        QVERIFY(QDir().mkpath(folder));
        for (const bool dark : {false, true}) {
            for (const QString& language : {u"en_US"_qs, u"nl_NL"_qs}) {
                // A fresh fixture for each look, with two records in two years.
                Fixture f(RecordList{run(2025, u"amy"_qs), run(2026, u"bob"_qs)}, language);
                if (dark) {
                    f.root->darkMode.toggleMode();
                }
                settle();
                const QString look = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", language);
                QTest::mouseClick(f.commands()->button()->control(), Qt::LeftButton);
                settle();
                QMenu* menu = f.commands()->menu();
                QVERIFY(menu->isVisible());
                // The menu is a window of its own, drawn into the window's picture where it
                // opens: under the button, right edges lined up. (The offscreen screen is
                // narrower than the window, so Qt moved the real one to fit.)
                QWidget* button = f.commands()->button();
                // The point under the button where the menu's right edge meets the button's right
                // edge, mapped into window coordinates.
                const QPoint at = button->mapTo(
                    &f.root->window, QPoint(button->width() - menu->width(), button->height()));
                QImage shot = f.root->window.grab().toImage();
                QPainter painter(&shot);
                // Grabbing the window leaves out the menu's own window, so the menu is painted
                // onto the grab by hand.
                painter.drawPixmap(at, menu->grab());
                painter.end();
                // Keeps only the top-right 640 by 360 pixels, where the app bar and the menu are.
                QVERIFY(shot.copy(QRect(shot.width() - 640, 0, 640, 360))
                            .save(QStringLiteral("%1/commands-menu-%2.png").arg(folder, look)));
                menu->hide();
                f.actions()->showAbout()->trigger();
                settle();
                // Waits for the licences before grabbing the about page, so the list is filled.
                QVERIFY(QTest::qWaitFor([&] { return f.aboutPage()->licensesLoaded(); }));
                settle();
                QVERIFY(f.root->window.grab().save(
                    QStringLiteral("%1/about-%2.png").arg(folder, look)));
            }
        }
    }
};

// Generates main, which creates the application object and runs each private slot as a case.
QTEST_MAIN(TestCommandsMenu)
#include "tst_commands_menu.moc"
