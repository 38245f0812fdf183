/*
 * Checks the dashboard's app bar in a running window: the time of the last load, the chip for
 * years served from older offline copies, reload, the export menu's CSV and PNG files, chart
 * images, keyboard shortcuts, the shortcut card and the Tab order. The local Dashboard wraps the
 * suites' shared fixture, adding window activation, paths into its cache folder and readers for
 * the freshness labels. Cases steer loads through the shared fake server's files, failing years
 * and held flag, and through the fake clock. They answer save dialogs by setting the picker's
 * answer, then check the session, the widgets, the files written and the toasts.
 */
#include "app_root.h"
#include "dashboard_fixture.h"
#include "dashboard_probes.h"
#include "data/cache/record_file_cache.h"
#include "data/fake_clock.h"
#include "data/loader/record_data_loader.h"
#include "data/records/timestamp.h"
#include "fake_http_client.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/layout/orv_app_bar.h"
#include "frame/components/pickers/orv_dark_mode_toggle_button.h"
#include "frame/themes/orv_theme.h"
#include "frame/themes/orv_theme_mode.h"
#include "screens/dashboard_page.h"
#include "screens/dashboard_screen.h"
#include "support/file_size_limit.h"
#include "support/records.h"
#include "widgets/appbar/freshness_indicator.h"
#include "widgets/appbar/shortcut_overlay.h"
#include "widgets/charts/chart_image_menu.h"
#include "widgets/export/export_button.h"
#include "widgets/export/save_location_picker.h"
#include "widgets/users/user_list.h"

#include <QAction>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>

using namespace tallyscope;
using tallyscope::testing::AppRoot;
using tallyscope::testing::beginRootCase;
using tallyscope::testing::day;
using tallyscope::testing::endRootCase;
using tallyscope::testing::FakeHttpClient;
using tallyscope::testing::RunAt;
using tallyscope::testing::settle;

namespace {

// Same record as in the other suites, with an optional app so that CSV rows can differ by app.
UsageRecord run(int year, const QString& user, const QString& app = u"notes"_qs) {
    return RunAt(day(year, 3, 5)).user(user).app(app);
}

// One tab-separated line on 5 May of the year with the app fixed and the user in the fourth
// column; its user shows whether a year came from the cache or from the server.
QByteArray yearFile(int year, const QString& user) {
    return QStringLiteral("%1-05-05 10:00:00\tmail\tx\t%2\ty\tLinux\n")
        .arg(year)
        .arg(user)
        .toUtf8();
}

// The dashboard of the suites in an active window, with the clock fixed at 2026-06-15 12:00
// UTC, the system's time zone being UTC.
struct Dashboard : testing::Dashboard {
    // Activates the window after the base fixture is built, because window shortcuts only fire in
    // the active window.
    explicit Dashboard(RecordList records, const QString& language = u"en_US"_qs,
                       StaleCopies stale = {})
        : testing::Dashboard(std::move(records), QSize(1280, 960), language, std::move(stale)) {
        root->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root->window));
        settle();
    }

    // Where the cache keeps a year below the fixture's folder; a case writes here to give a
    // failing year a copy on disk.
    QString cacheFile(int year) const {
        return folder.path() + QStringLiteral("/records_cache/record-%1.tsv").arg(year);
    }
    QString updated() const { return page()->freshness()->updatedLabel()->text(); }
    QLabel* chip() const { return page()->freshness()->staleChip(); }

    // Clicks the reload button and fails the case if reloadEnds reports that the reload did not
    // finish.
    void reload() {
        QTest::mouseClick(page()->reloadButton()->control(), Qt::LeftButton);
        QVERIFY(reloadEnds());
    }

    // Sends a key to whatever has the focus in the window, as the keyboard does.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &root->window, Qt::Key(key), modifiers);
        settle();
    }
};

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestDashboardAppBar : public QObject {
    Q_OBJECT

private slots:
    // TZ must be set before tzset so the process's local time is UTC for every case.
    void initTestCase() {
        // The times shown are local; fixed here so the texts are known.
        qputenv("TZ", "UTC");
        ::tzset();
    }
    void init() { beginRootCase(); }
    void cleanup() {
        endRootCase();
        // Resets the default locale, which a case's language may have changed, so the next case
        // starts from the C locale.
        QLocale::setDefault(QLocale::c());
    }

    void updatedShowsTheLoadTimeInTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        // The fake clock's default noon, in each language's short time format.
        QTest::newRow("English") << u"en_US"_qs << u"Updated 12:00\u202FPM"_qs;
        QTest::newRow("Dutch") << u"nl_NL"_qs << u"Bijgewerkt 12:00"_qs;
    }

    void updatedShowsTheLoadTimeInTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        Dashboard d(RecordList{run(2026, u"amy"_qs)}, language);
        // The session's load time is the fake clock's default now.
        QCOMPARE(d.session()->loadedAt(), std::optional(FakeClock::defaultNow));
        // Qt's English short format may put a narrow space before "PM"; either space will do.
        QString shown = d.updated();
        // Both sides get narrow spaces, so the comparison ignores which space the locale used.
        shown.replace(u' ', u'\u202F');
        expected.replace(u' ', u'\u202F');
        QCOMPARE(shown, expected);
        QVERIFY(d.page()->freshness()->updatedLabel()->isVisible());
        // With no stale copy, the chip stays hidden.
        QVERIFY(!d.chip()->isVisible());
    }

    void staleChipNamesEachYearWithTheDayOfItsCopy_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<StaleCopies>("stale");
        QTest::addColumn<QString>("expected");
        // Times are microseconds: the day number times microsPerDay, plus one hour for the 15
        // December copy.
        const std::int64_t dec15 = day(2025, 12, 15) * Timestamp::microsPerDay + 3'600'000'000;
        const std::int64_t jun8 = day(2026, 6, 8) * Timestamp::microsPerDay;
        QTest::newRow("one year") << u"en_US"_qs << StaleCopies{{2026, jun8}}
                                  << u"Offline copy of 2026 from 8 Jun"_qs;
        // The Dutch text lists 2025 before 2026, although the row gives 2026 first.
        QTest::newRow("two years, Dutch")
            << u"nl_NL"_qs << StaleCopies{{2026, jun8}, {2025, dec15}}
            << u"Offline kopie van 2025 van 15 dec, 2026 van 8 jun"_qs;
    }

    void staleChipNamesEachYearWithTheDayOfItsCopy() {
        QFETCH(QString, language);
        QFETCH(StaleCopies, stale);
        QFETCH(QString, expected);
        Dashboard d(RecordList{run(2026, u"amy"_qs)}, language, stale);
        QVERIFY(d.chip()->isVisible());
        QCOMPARE(d.chip()->text(), expected);
        QVERIFY(!d.chip()->toolTip().isEmpty());
        // Filled with the theme's warning colour, in the text colour for it.
        const OrvStatusColors status = OrvTheme::of(d.chip()).status;
        // Samples a pixel three in from the left at half height, inside the filled background.
        const QImage shot = d.chip()->grab().toImage();
        QCOMPARE(shot.pixelColor(3, shot.height() / 2), status.warning);
        QCOMPARE(d.chip()->palette().color(QPalette::WindowText), status.warningForeground);
        // In the app bar, left of the reload button.
        QVERIFY(d.chip()->mapTo(d.screen, QPoint()).x() <
                d.page()->reloadButton()->mapTo(d.screen, QPoint()).x());
    }

    void reloadRetriesStaleYears() {
        // Two days before the fake clock's now.
        const std::int64_t copied = FakeClock::defaultNow - 2 * Timestamp::microsPerDay;
        Dashboard d(RecordList{run(2024, u"amy"_qs), run(2025, u"amy"_qs), run(2026, u"amy"_qs)},
                    u"en_US"_qs, StaleCopies{{2025, copied}});
        // Writes a cached 2025 file, so the failing year has a copy to fall back on.
        QDir().mkpath(QFileInfo(d.cacheFile(2025)).path());
        QFile copy(d.cacheFile(2025));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(yearFile(2025, u"cached"_qs));
        copy.close();
        // The server answers 2026 and fails 2025; it holds no 2024 file.
        d.server->files.insert(2026, yearFile(2026, u"bob"_qs));
        d.server->failing = {2025};
        d.clock->now += 3'600'000'000; // an hour later

        // The server still fails 2025: its copy serves again, and the chip stays.
        d.reload();
        // Only the stale year and the current year are requested; 2024 is not asked for.
        QCOMPARE(d.server->requests, (QStringList{"record-2025.tsv", "record-2026.tsv"}));
        QCOMPARE(d.session()->staleCopies().keys(), QList<int>{2025});
        QVERIFY(d.chip()->isVisible());
        // A reload that served a copy still moves the load time to the new now.
        QCOMPARE(d.session()->loadedAt(), std::optional(d.clock->now));
        // One hour after noon in UTC, in the English short format.
        QVERIFY(d.updated().startsWith(u"Updated 1:00"_qs));

        // Now it answers: the year comes fresh and the chip goes.
        d.server->failing.clear();
        d.server->files.insert(2025, yearFile(2025, u"fresh"_qs));
        d.reload();
        // mid(2) skips the two requests of the first reload.
        QCOMPARE(d.server->requests.mid(2), (QStringList{"record-2025.tsv", "record-2026.tsv"}));
        QCOMPARE(d.session()->staleCopies(), StaleCopies());
        QVERIFY(!d.chip()->isVisible());
        // The user counts now include the fresh file's user with one run.
        const TextCounts users = d.view()->figures().counts.byDimension[Dimension::user];
        QVERIFY(std::find(users.cbegin(), users.cend(), std::pair(u"fresh"_qs, qint64(1))) !=
                users.cend());
    }

    // The only stale year fails again with no file in the cache, so the load time stays the old
    // one and the chip stays.
    void failedReloadKeepsTheStaleCopiesAndTheTime() {
        Dashboard d(RecordList{run(2026, u"amy"_qs)}, u"en_US"_qs,
                    StaleCopies{{2026, FakeClock::defaultNow - Timestamp::microsPerDay}});
        d.clock->now += 3'600'000'000;
        d.reload(); // 2026 fails with no copy on disk
        QCOMPARE(d.session()->staleCopies().keys(), QList<int>{2026});
        QCOMPARE(d.session()->loadedAt(), std::optional(FakeClock::defaultNow));
        QVERIFY(d.chip()->isVisible());
    }

    void csvHoldsTheFiguresInView() {
        // Four records: one 2025 run whose app name holds a comma and quotes, and three 2026 runs.
        Dashboard d(RecordList{run(2025, u"amy"_qs, u"Invoicer, \"Pro\""_qs),
                               run(2026, u"amy"_qs, u"notes"_qs), run(2026, u"bob"_qs, u"notes"_qs),
                               run(2026, u"--"_qs, u"notes"_qs)});
        d.picker->answer = d.folder.path() + u"/figures.csv"_qs;
        d.page()->exportButton()->csvAction()->trigger();
        settle();
        // The suggested name carries the fake clock's date.
        QCOMPARE(d.picker->suggested, QStringList{u"tallyscope-2026-06-15.csv"_qs});
        QCOMPARE(d.toasts(), QStringList{u"ErrorSeverity.ok: Saved to "_qs + *d.picker->answer});
        QFile all(*d.picker->answer);
        QVERIFY(all.open(QIODevice::ReadOnly));
        // Sections in a fixed order. A value with a comma or a quote is quoted, with its quotes
        // doubled. The runs column is empty for active users, and the users column is empty for
        // the total, years, months, systems and users. The user given as two dashes is listed as
        // unknown.
        QCOMPARE(all.readAll(), QByteArray("section,key,runs,users\n"
                                           "total,,4,\n"
                                           "activeUsers,,,2\n"
                                           "year,2025,1,\n"
                                           "year,2026,3,\n"
                                           "month,2025-03,1,\n"
                                           "month,2026-03,3,\n"
                                           "app,notes,3,2\n"
                                           "app,\"Invoicer, \"\"Pro\"\"\",1,1\n"
                                           "os,macOS,4,\n"
                                           "user,amy,2,\n"
                                           "user,bob,1,\n"
                                           "user,unknown,1,\n"));
        all.close();

        // With a user selected, the figures are that user's; the list still counts everybody.
        d.view()->selectUser(u"amy"_qs);
        d.counted();
        d.page()->exportButton()->csvAction()->trigger();
        settle();
        QVERIFY(all.open(QIODevice::ReadOnly));
        // mid(1, 3) skips the header line.
        const QList<QByteArray> lines = all.readAll().split('\n');
        QCOMPARE(lines.mid(1, 3),
                 (QList<QByteArray>{"total,,2,", "activeUsers,,,1", "year,2025,1,"}));
        QVERIFY(lines.contains("user,bob,1,"));
    }

    void dashboardPngHasTheScreensSize() {
        Dashboard d(RecordList{run(2026, u"amy"_qs)});
        d.picker->answer = d.folder.path() + u"/dashboard.png"_qs;
        d.page()->exportButton()->dashboardPngAction()->trigger();
        settle();
        QCOMPARE(d.picker->suggested, QStringList{u"tallyscope-2026-06-15.png"_qs});
        QImage image;
        QVERIFY(image.load(*d.picker->answer, "PNG"));
        // The PNG is in device pixels: the screen's size times its pixel ratio.
        QCOMPARE(image.size(), d.screen->size() * d.screen->devicePixelRatio());
        QCOMPARE(d.toasts(), QStringList{u"ErrorSeverity.ok: Saved to "_qs + *d.picker->answer});
    }

    void everyChartSavesItselfFromItsContextMenu() {
        Dashboard d(RecordList{run(2026, u"amy"_qs)}, u"nl_NL"_qs);
        const QList<QChartView*> views = d.screen->findChildren<QChartView*>();
        // Three charts in the screen, each with its own image menu.
        QCOMPARE(views.size(), 3);
        for (QChartView* view : views) {
            auto* menu = view->findChild<ChartImageMenu*>();
            QVERIFY(menu);
            QCOMPARE(view->contextMenuPolicy(), Qt::CustomContextMenu);
            // Emits the signal that the custom context menu policy sends, as a right-click would.
            emit view->customContextMenuRequested(QPoint(10, 10));
            QVERIFY(menu->menu()->isVisible());
            QCOMPARE(menu->saveAction()->text(), u"Grafiek opslaan als PNG\u2026"_qs);
            menu->menu()->hide();

            d.picker->answer = d.folder.path() + u"/chart.png"_qs;
            menu->saveAction()->trigger();
            settle();
            QImage image;
            QVERIFY(image.load(*d.picker->answer, "PNG"));
            QCOMPARE(image.size(), view->size() * view->devicePixelRatio());
            // Removed so that the next chart's save starts with no existing file.
            QVERIFY(QFile::remove(*d.picker->answer));
        }
        // Chart images get their own name prefix with the fake clock's date.
        QCOMPARE(d.picker->suggested.first(), u"tallyscope-chart-2026-06-15.png"_qs);
    }

    // No answer set: the picker is asked once and returns nothing, so no file and no toast.
    void cancelledDialogWritesNothing() {
        Dashboard d(RecordList{run(2026, u"amy"_qs)});
        d.page()->exportButton()->dashboardPngAction()->trigger();
        settle();
        QCOMPARE(d.picker->suggested.size(), 1);
        QCOMPARE(filesIn(d.folder.path()), QStringList());
        QCOMPARE(d.toasts(), QStringList());
    }

    void failedSaveShowsPathAndReasonAndLeavesNoFile_data() {
        QTest::addColumn<QString>("place"); // below the test's folder
        QTest::addColumn<bool>("fullDisk");
        // Two rows fail on the path, a missing subfolder and a subfolder that is a plain file; the
        // third saves to a valid path under a write limit.
        QTest::newRow("folder missing") << u"missing/out.png"_qs << false;
        QTest::newRow("folder is a file") << u"plain/out.png"_qs << false;
        QTest::newRow("disk full") << u"out.png"_qs << true;
    }

    void failedSaveShowsPathAndReasonAndLeavesNoFile() {
        QFETCH(QString, place);
        QFETCH(bool, fullDisk);
        Dashboard d(RecordList{run(2026, u"amy"_qs)});
        QFile plain(d.folder.path() + u"/plain"_qs);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        d.picker->answer = d.folder.path() + u'/' + place;
        {
            // Alive only around the trigger, so the limit of 64 applies to this save alone.
            std::optional<testing::FileSizeLimit> limit;
            if (fullDisk) {
                limit.emplace(64);
            }
            d.page()->exportButton()->dashboardPngAction()->trigger();
        }
        settle();
        const QStringList toasts = d.toasts();
        QCOMPARE(toasts.size(), 1);
        // The toast holds the path, a colon and a non-empty reason.
        const QString prefix =
            u"ErrorSeverity.error: Could not save "_qs + *d.picker->answer + u": "_qs;
        QVERIFY2(toasts.first().startsWith(prefix) && toasts.first().size() > prefix.size(),
                 qPrintable(toasts.first()));
        // A failed save leaves no file behind; only the plain file the case made is left in the
        // folder.
        QVERIFY(!QFileInfo::exists(*d.picker->answer));
        QCOMPARE(filesIn(d.folder.path()), QStringList{u"plain"_qs});
    }

    void exportMenuOffersBothExportsInTheLanguage() {
        Dashboard d(RecordList{run(2026, u"amy"_qs)}, u"nl_NL"_qs);
        ExportButton* button = d.page()->exportButton();
        QVERIFY(button->isVisible());
        QCOMPARE(button->button()->control()->accessibleName(), u"Exporteren\u2026"_qs);
        QTest::mouseClick(button->button()->control(), Qt::LeftButton);
        QVERIFY(button->menu()->isVisible());
        QCOMPARE(button->csvAction()->text(), u"CSV van de getoonde cijfers\u2026"_qs);
        QCOMPARE(button->dashboardPngAction()->text(), u"Dashboard als PNG\u2026"_qs);
        button->menu()->hide();
        // Changing the locale at run time retranslates the menu's actions.
        d.root->locale.setLocale(u"en_US"_qs);
        settle();
        QCOMPARE(button->csvAction()->text(), u"CSV of the figures in view\u2026"_qs);
        QCOMPARE(button->dashboardPngAction()->text(), u"Dashboard as PNG\u2026"_qs);
    }

    void shortcutsReachTheirActions() {
        Dashboard d(RecordList{run(2026, u"amy"_qs)});
        QLineEdit* search = d.page()->userList()->searchField();

        // Ctrl+F moves the focus into the search field.
        d.press(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), search);

        // Typed into the search field, "?" is text, not the shortcut.
        d.press(Qt::Key_Question);
        QCOMPARE(search->text(), u"?"_qs);
        QVERIFY(!d.page()->shortcutOverlay()->isOpen());
        search->clear();
        // Focus moves to the list, so the later shortcuts are not typed into the field.
        d.page()->userList()->view()->setFocus();
        settle();

        d.press(Qt::Key_E, Qt::ControlModifier);
        QVERIFY(d.page()->exportButton()->menu()->isVisible());
        d.page()->exportButton()->menu()->hide();
        settle();

        // Ctrl+D toggles the theme mode; pressing it twice returns to the starting mode.
        const OrvThemeMode before = d.root->darkMode.mode();
        d.press(Qt::Key_D, Qt::ControlModifier);
        QVERIFY(d.root->darkMode.mode() != before);
        d.press(Qt::Key_D, Qt::ControlModifier);
        QVERIFY(d.root->darkMode.mode() == before);

        // Holding the server keeps the reload running long enough to be seen; releasing it lets
        // the reload end before the case does.
        d.server->held = true;
        d.press(Qt::Key_R, Qt::ControlModifier);
        QVERIFY(d.isReloading());
        d.server->held = false;
        QVERIFY(QTest::qWaitFor([&] { return !d.isReloading(); }, 5000));
        settle();
    }

    void shortcutOverlayOpensAndCloses_data() {
        QTest::addColumn<int>("openKey");
        QTest::addColumn<QString>("closeBy"); // "same", "escape" or "click"
        QTest::newRow("F1, then F1") << int(Qt::Key_F1) << u"same"_qs;
        QTest::newRow("?, then ?") << int(Qt::Key_Question) << u"same"_qs;
        QTest::newRow("F1, then Escape") << int(Qt::Key_F1) << u"escape"_qs;
        QTest::newRow("?, then a click") << int(Qt::Key_Question) << u"click"_qs;
    }

    void shortcutOverlayOpensAndCloses() {
        QFETCH(int, openKey);
        QFETCH(QString, closeBy);
        Dashboard d(RecordList{run(2026, u"amy"_qs)});
        ShortcutOverlay* overlay = d.page()->shortcutOverlay();
        QWidget* focused = d.page()->userList()->view();
        focused->setFocus();
        settle();

        d.press(openKey);
        QVERIFY(overlay->isOpen());
        QCOMPARE(overlay->geometry(), d.screen->rect());
        // Eight rows, the reload row first.
        QCOMPARE(overlay->rows().size(), 8);
        QCOMPARE(overlay->rows().first().second, u"Reload data"_qs);
        // Tab stays on the card.
        d.press(Qt::Key_Tab);
        QVERIFY(overlay->isOpen());
        QCOMPARE(QApplication::focusWidget(), overlay);

        if (closeBy == u"click") {
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
            settle();
        } else {
            d.press(closeBy == u"escape" ? int(Qt::Key_Escape) : openKey);
        }
        QVERIFY(!overlay->isOpen());
        // Closing gives the focus back to the widget that had it before.
        QCOMPARE(QApplication::focusWidget(), focused);
    }

    void shortcutOverlaySpeaksDutch() {
        Dashboard d(RecordList{run(2026, u"amy"_qs)}, u"nl_NL"_qs);
        d.page()->shortcutOverlay()->open();
        settle();
        const auto rows = d.page()->shortcutOverlay()->rows();
        // Each row pairs the key text with the action's text; the last row lists both keys that
        // open the card.
        QCOMPARE(rows.at(0), qMakePair(u"Ctrl+R"_qs, u"Gegevens herladen"_qs));
        QCOMPARE(rows.at(2), qMakePair(u"Ctrl+L"_qs, u"Runs"_qs));
        QCOMPARE(rows.at(4), qMakePair(u"Ctrl+O"_qs, u"Map openen\u2026"_qs));
        QCOMPARE(rows.at(7), qMakePair(u"F1, ?"_qs, u"Deze sneltoetsen tonen"_qs));
    }

    void tabReachesEveryControlAndEachHasAName_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << u"en_US"_qs;
        QTest::newRow("Dutch") << u"nl_NL"_qs;
    }

    void tabReachesEveryControlAndEachHasAName() {
        QFETCH(QString, language);
        Dashboard d(RecordList{run(2026, u"amy"_qs), run(2026, u"bob"_qs)}, language);
        QWidget* first = d.page()->reloadButton()->control();
        first->setFocus(Qt::TabFocusReason);
        settle();
        QList<QWidget*> chain;
        // The walk stops on coming back to the first control, or after sixty steps; a control met
        // twice before that is a loop that never returns to the start.
        while (chain.size() < 60) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            if (!chain.isEmpty() && focused == first) {
                break;
            }
            QVERIFY2(!chain.contains(focused), "the Tab chain runs in a loop that skips its start");
            chain << focused;
            d.press(Qt::Key_Tab);
        }
        // Reaching sixty steps without coming back fails here.
        QCOMPARE(QApplication::focusWidget(), first);
        QStringList unnamed;
        for (QWidget* control : chain) {
            if (control->accessibleName().trimmed().isEmpty()) {
                // Unnamed controls are reported by class and object name.
                unnamed << QString::fromLatin1(control->metaObject()->className()) + u' ' +
                               control->objectName();
            }
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
        const auto reaches = [&chain](QWidget* control) { return chain.contains(control); };
        QVERIFY(reaches(d.page()->clearCacheButton()->control()));
        QVERIFY(reaches(d.page()->exportButton()->button()->control()));
        QVERIFY(reaches(d.page()->userList()->searchField()));
        QVERIFY(reaches(d.page()->userList()->view()));
        // The app bar first, left to right, then the list.
        QVERIFY(chain.indexOf(d.page()->clearCacheButton()->control()) <
                chain.indexOf(d.page()->exportButton()->button()->control()));
        QVERIFY(chain.indexOf(d.page()->exportButton()->button()->control()) <
                chain.indexOf(d.page()->userList()->searchField()));
    }

    // Not a check: with TALLYSCOPE_SHOTS set to a folder, writes the shortcut card over the
    // dashboard, with a year from an older copy, in light and dark mode, English and Dutch, for
    // a person to look at.
    void screenshots() {
        const QString folder = qEnvironmentVariable("TALLYSCOPE_SHOTS");
        if (folder.isEmpty()) {
            QSKIP("TALLYSCOPE_SHOTS is not set");
        }
        QVERIFY(QDir().mkpath(folder));
        for (const bool dark : {false, true}) {
            for (const QString& language : {u"en_US"_qs, u"nl_NL"_qs}) {
                // A stale 2026 copy, so the chip shows in the pictures.
                Dashboard d(RecordList{run(2025, u"amy"_qs), run(2026, u"bob"_qs)}, language,
                            StaleCopies{{2026, FakeClock::defaultNow - Timestamp::microsPerDay}});
                if (dark) {
                    d.root->darkMode.toggleMode();
                }
                d.page()->shortcutOverlay()->open();
                settle();
                QVERIFY(d.root->window.grab().save(
                    QStringLiteral("%1/shortcut-overlay-%2-%3.png")
                        .arg(folder, dark ? "dark" : "light", language)));
            }
        }
    }
};

// Generates main, which creates the application object and runs each private slot as a case.
QTEST_MAIN(TestDashboardAppBar)
#include "tst_dashboard_app_bar.moc"
