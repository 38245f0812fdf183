/*
 * Qt Test cases for the dashboard screen, built mostly through the Dashboard fixture. They cover
 * titles that follow the selection and the language, the fixed sizes of the layout, how a user
 * selection changes the summary cards, charts and list, reloads served by a fake HTTP server whose
 * years can be held or made to fail, the clear-cache button and its toasts, a failed count, a
 * screen deleted during a reload, the list's scroll across theme, language and reload, and a pixel
 * comparison of two ways of handing over the page. Most cases build a Dashboard from records, act
 * on it by tap, click or locale switch, then call settle() or wait for the reload to end before
 * comparing.
 */
#include "app_root.h"
#include "dashboard_fixture.h"
#include "dashboard_probes.h"
#include "data/cache/record_file_cache.h"
#include "data/fake_clock.h"
#include "data/loader/record_data_loader.h"
#include "data/records/timestamp.h"
#include "fake_http_client.h"
#include "fake_view_source.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_card.h"
#include "frame/components/display/orv_circular_progress_indicator.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/layout/divider.h"
#include "frame/components/layout/orv_app_bar.h"
#include "frame/components/overlay/orv_toast_entry.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/preferences/key_value_store_registry.h"
#include "frame/recording_key_value_store.h"
#include "screens/dashboard_screen.h"
#include "support/records.h"
#include "widgets/charts/monthly_chart.h"
#include "widgets/charts/os_pie_chart.h"
#include "widgets/charts/top_apps_chart.h"
#include "widgets/filters/filter_chips.h"
#include "widgets/summary/section_title.h"
#include "widgets/summary/stat_card.h"
#include "widgets/summary/summary_row.h"
#include "widgets/users/user_list.h"
#include "widgets/users/user_list_model.h"

#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPieSeries>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace tallyscope;
using tallyscope::testing::AppRoot;
using tallyscope::testing::beginRootCase;
using tallyscope::testing::cardTexts;
using tallyscope::testing::Dashboard;
using tallyscope::testing::day;
using tallyscope::testing::endRootCase;
using tallyscope::testing::FakeHttpClient;
using tallyscope::testing::FakeViewSource;
using tallyscope::testing::RecordingKeyValueStore;
using tallyscope::testing::RunAt;
using tallyscope::testing::settle;

namespace {

// Builds a UsageRecord on the 5th of the given month and year for the given user and app. For
// example, run(2024, "amy") is a notes run of amy on 2024-03-05.
UsageRecord run(int year, const QString& user, const QString& app = QStringLiteral("notes"),
                int month = 3) {
    return RunAt(day(year, month, 5)).user(user).app(app);
}

// Builds the text of one year's file as the fake server hands it out. Each user gives one
// tab-separated line dated 5 May of that year at 10:00, with the app, the user, some filler fields
// and Linux as the system. The result holds one record per entry of users, duplicates included, so
// yearFile(2025, {"bob", "amy"}) holds two.
QByteArray yearFile(int year, const QStringList& users, const QString& app = u"mail"_qs) {
    QByteArray text;
    for (const QString& user : users) {
        text += QStringLiteral("%1-05-05 10:00:00\t%2\tx\t%3\ty\tLinux\n")
                    .arg(year)
                    .arg(app, user)
                    .toUtf8();
    }
    return text;
}

} // namespace

class TestDashboardScreen : public QObject {
    Q_OBJECT

private slots:
    // beginRootCase here and endRootCase in cleanup frame every case, so each case starts from its
    // own root.
    void init() { beginRootCase(); }
    void cleanup() {
        endRootCase();
        // Puts the default QLocale back to C after each case, so that a case that switched
        // languages does not pass that language on to the next one.
        QLocale::setDefault(QLocale::c());
    }

    // The title is a fixed prefix followed by either the all-users text or the selected user's
    // name. A locale switch translates the all-users text and the first section title, but leaves
    // a user's name as it is. The app bar's title label shows the same text as the page title.
    void titleFollowsSelectionAndLanguage() {
        Dashboard d(RecordList{run(2024, u"jdoe"_qs)});
        QCOMPARE(d.page()->title(), u"Orv - tallyscope - All Users"_qs);
        d.root->locale.setLocale(u"nl_NL"_qs);
        settle();
        QCOMPARE(d.page()->title(), u"Orv - tallyscope - Alle gebruikers"_qs);
        QCOMPARE(d.page()->sectionTitles().first()->title(), u"Maandelijkse activiteit"_qs);
        d.tapUser(u"jdoe"_qs);
        QCOMPARE(d.page()->title(), u"Orv - tallyscope - jdoe"_qs);
        d.root->locale.setLocale(u"en_US"_qs);
        settle();
        QCOMPARE(d.page()->title(), u"Orv - tallyscope - jdoe"_qs);
        QCOMPARE(d.page()->sectionTitles().first()->title(), u"Monthly activity"_qs);
        QCOMPARE(d.page()->appBar()->title()->text(), d.page()->title());
    }

    void layoutHasTheSpecifiedSizes() {
        Dashboard d(RecordList{run(2024, u"jdoe"_qs)});
        // Waits 400 ms and settles before any size is read, so the sizes are those left after the
        // event loop has run.
        QTest::qWait(400);
        settle();
        QCOMPARE(d.page()->userList()->width(), 180);
        // Looks for the vertical divider beside the user list: 1 px wide and more than 500 px
        // tall.
        const QList<Divider*> dividers = d.screen->findChildren<Divider*>();
        QVERIFY(std::any_of(dividers.cbegin(), dividers.cend(), [](const Divider* divider) {
            return divider->width() == 1 && divider->height() > 500;
        }));
        // The card a chart stands in, with the chart's table beside it.
        const auto cardOf = [](QWidget* chart) {
            // Walks up from the chart's parent until it reaches an OrvCard. It returns null when
            // no ancestor is one.
            QWidget* card = chart->parentWidget();
            while (card != nullptr && qobject_cast<OrvCard*>(card) == nullptr) {
                card = card->parentWidget();
            }
            return qobject_cast<OrvCard*>(card);
        };
        // The monthly chart's card is 280 high, and the two cards below it are 400 each.
        QCOMPARE(cardOf(d.page()->monthlyChart())->height(), 280);
        OrvCard* apps = cardOf(d.page()->topAppsChart());
        OrvCard* os = cardOf(d.page()->osPieChart());
        QCOMPARE(apps->height(), 400);
        QCOMPARE(os->height(), 400);
        // 3 : 2 with 20 between, both tops aligned.
        QCOMPARE(os->mapTo(d.screen, QPoint()).y(), apps->mapTo(d.screen, QPoint()).y());
        // The gap is the os card's left edge minus the apps card's right edge.
        QCOMPARE(os->mapTo(d.screen, QPoint()).x() - apps->mapTo(d.screen, QPoint()).x() -
                     apps->width(),
                 20);
        // Checks the 3 : 2 split with a tolerance of 5 px. For example, apps 600 wide and os 400
        // wide give 1200 on both sides.
        QVERIFY(std::abs(apps->width() * 2 - os->width() * 3) <= 5);
        QCOMPARE((QStringList{d.page()->sectionTitles().at(1)->title(),
                              d.page()->sectionTitles().at(2)->title()}),
                 (QStringList{"Apps", "OS"}));
        // The reload button, clear cache, the theme toggle and the language picker, in order.
        QVERIFY(d.page()->reloadButton()->isVisible());
        // While no reload runs, the busy indicator is hidden but still keeps its 24 × 24 size.
        QVERIFY(!d.page()->busyIndicator()->isVisible());
        QCOMPARE(d.page()->busyIndicator()->size(), QSize(24, 24));
        // Compares x positions in screen coordinates, so the reload button stands left of clear
        // cache.
        QVERIFY(d.page()->reloadButton()->mapTo(d.screen, QPoint()).x() <
                d.page()->clearCacheButton()->mapTo(d.screen, QPoint()).x());
    }

    // Six amy runs in 2024 (January to June), two 2025 chat runs by a blank user and " -- ", and
    // two 2026 maps runs by "unknown" and "  jd   oe ". The expected counts show that the blank
    // and " -- " names are counted under "unknown" together with the literal one (3). They also
    // show that the spaced name is trimmed and its inner spaces collapsed to "jd oe".
    void selectingAUserUpdatesEveryFigure() {
        RecordList records;
        for (int i = 0; i < 6; ++i) {
            records.push_back(run(2024, u"amy"_qs, u"notes"_qs, 1 + i));
        }
        records.push_back(run(2025, u""_qs, u"chat"_qs));
        records.push_back(run(2025, u" -- "_qs, u"chat"_qs));
        records.push_back(run(2026, u"unknown"_qs, u"maps"_qs));
        records.push_back(run(2026, u"  jd   oe "_qs, u"maps"_qs));
        Dashboard d(std::move(records));
        UserListModel* users = d.page()->userList()->model();
        QCOMPARE(users->counts(),
                 TextCounts({{u"amy"_qs, 6}, {u"unknown"_qs, 3}, {u"jd oe"_qs, 1}}));
        // Ten runs in all: 6 in 2024, 2 in 2025 and 2 in 2026, with three distinct apps (notes,
        // chat, maps).
        QCOMPARE(cardTexts(*d.page()->summaryRow()),
                 QStringList({"Total Runs=10", "2024=6", "2025=2", "2026=2", "Apps=3"}));

        // unknown's three runs are the two of 2025 and the one of 2026, with two apps (chat,
        // maps). Every run falls in March, so the timeline has just the keys 2025-03 and 2026-03.
        d.tapUser(u"unknown"_qs);
        QCOMPARE(d.view()->selectedUser(), std::optional<QString>(u"unknown"_qs));
        QCOMPARE(cardTexts(*d.page()->summaryRow()),
                 QStringList({"Total Runs=3", "2025=2", "2026=1", "Apps=2"}));
        QCOMPARE(d.page()->monthlyChart()->keys(), QStringList({"2025-03", "2026-03"}));
        // The sum being 1 means the pie shows either exactly one slice, or no slice and the ring
        // instead.
        QCOMPARE(d.page()->osPieChart()->series()->count() +
                     int(d.page()->osPieChart()->showsRing()),
                 1);
        // The list still counts everybody and highlights the selection.
        QCOMPARE(users->total(), 10);
        // The highlighted row is found through rowOf, so the test does not depend on the order of
        // the list.
        QCOMPARE(users->selectedRow(), users->rowOf(u"unknown"_qs));

        // The user is tapped by the collapsed name the list shows, and the title repeats that
        // name.
        d.tapUser(u"jd oe"_qs);
        QCOMPARE(cardTexts(*d.page()->summaryRow()),
                 QStringList({"Total Runs=1", "2026=1", "Apps=1"}));
        QCOMPARE(d.page()->title(), u"Orv - tallyscope - jd oe"_qs);
    }

    // Starts with two 2024 amy runs and one 2026 run of old. The server holds 2025 (bob, amy) and
    // a 2026 file with cy plus a stray 2024 amy line.
    void reloadReplacesTheReloadedYears() {
        RecordList records{run(2024, u"amy"_qs), run(2024, u"amy"_qs), run(2026, u"old"_qs)};
        Dashboard d(std::move(records));
        d.server->files.insert(2025, yearFile(2025, {u"bob"_qs, u"amy"_qs}));
        // A 2024 record in the current year's file joins the old 2024 records.
        d.server->files.insert(2026, yearFile(2026, {u"cy"_qs}) + yearFile(2024, {u"amy"_qs}));
        d.tapUser(u"amy"_qs);
        QScrollBar* scroll = d.page()->userList()->view()->verticalScrollBar();

        // The press starts the reload at once; with nothing held it may end within a few turns
        // of the event loop.
        d.click(d.page()->reloadButton());
        // isReloading is already true right after the click, before the event loop turns.
        // reloadEnds then waits for the reload to finish.
        QVERIFY(d.isReloading());
        QVERIFY(d.reloadEnds());
        settle();

        // Only the years the server is asked for are fetched: 2025 and 2026. The toast counts the
        // 4 records read from those two files.
        QCOMPARE(d.server->requests, QStringList({"record-2025.tsv", "record-2026.tsv"}));
        QCOMPARE(d.toasts(),
                 QStringList{u"ErrorSeverity.ok: Reloaded years: 2025, 2026 (4 records)"_qs});
        // amy has 4 runs: her 2 old 2024 runs, 1 from the 2025 file and the stray 2024 line. old
        // is gone because the 2026 records were replaced by the new file.
        QCOMPARE(d.page()->userList()->model()->counts(),
                 TextCounts({{u"amy"_qs, 4}, {u"bob"_qs, 1}, {u"cy"_qs, 1}}));
        // The selection stays, and its figures follow the new records.
        QCOMPARE(d.view()->selectedUser(), std::optional<QString>(u"amy"_qs));
        // amy's figures now cover 2024 = 2 + 1 and 2025 = 1, with two apps (notes, mail).
        QCOMPARE(cardTexts(*d.page()->summaryRow()),
                 QStringList({"Total Runs=4", "2024=3", "2025=1", "Apps=2"}));
        // The user list's scroll is still at the top after the reload.
        QCOMPARE(scroll->value(), 0);
        QVERIFY(d.page()->reloadButton()->isVisible());
        QVERIFY(!d.page()->busyIndicator()->isVisible());

        // Again: the same years are replaced, not added twice (the stray 2024 record is of a
        // year not reloaded, so it joins once more).
        d.click(d.page()->reloadButton());
        // The count is 5 for amy: her 2 original runs, 2 stray 2024 lines (one per reload) and 1
        // from the 2025 file, which was replaced rather than added a second time.
        QVERIFY(d.reloadEnds());
        settle();
        QCOMPARE(d.page()->userList()->model()->counts(),
                 TextCounts({{u"amy"_qs, 5}, {u"bob"_qs, 1}, {u"cy"_qs, 1}}));
    }

    // A selected user whose runs a reload took away stays selected (title, figures), but the
    // list holds only users with runs and highlights no entry.
    void aSelectedUserWithoutRunsAfterAReloadIsNotHighlighted() {
        // old has both of the 2026 runs. The reloaded 2026 file holds only cy, so old is left with
        // none.
        Dashboard d(RecordList{run(2024, u"amy"_qs), run(2026, u"old"_qs), run(2026, u"old"_qs)});
        d.server->files.insert(2025, yearFile(2025, {u"bob"_qs}));
        d.server->files.insert(2026, yearFile(2026, {u"cy"_qs}));
        d.tapUser(u"old"_qs);
        QCOMPARE(d.page()->userList()->model()->selectedRow(),
                 d.page()->userList()->model()->rowOf(u"old"_qs));

        d.click(d.page()->reloadButton());
        QVERIFY(d.reloadEnds());
        settle();

        QCOMPARE(d.view()->selectedUser(), std::optional<QString>(u"old"_qs));
        QCOMPARE(d.page()->title(), u"Orv - tallyscope - old"_qs);
        // A user without runs shows zero totals and no year card at all.
        QCOMPARE(cardTexts(*d.page()->summaryRow()), QStringList({"Total Runs=0", "Apps=0"}));
        const UserListModel* model = d.page()->userList()->model();
        QCOMPARE(model->counts(), TextCounts({{u"amy"_qs, 1}, {u"bob"_qs, 1}, {u"cy"_qs, 1}}));
        QCOMPARE(model->total(), 3);
        QCOMPARE(model->selectedRow(), -1);
        // Checks each row's SelectedRole. A failing row is named by its display text in the
        // message.
        for (int row = 0; row < model->rowCount(); ++row) {
            QVERIFY2(!model->index(row).data(UserListModel::SelectedRole).toBool(),
                     qPrintable(model->index(row).data().toString()));
        }
    }

    // Starts in Dutch, and the server answers the 2026 request with a failure.
    void failedReloadLeavesTheFiguresUnchanged() {
        Dashboard d(RecordList{run(2024, u"amy"_qs), run(2025, u"bob"_qs)}, {1280, 960},
                    u"nl_NL"_qs);
        d.server->files.insert(2026, yearFile(2026, {u"cy"_qs}));
        d.server->failing.insert(2026);
        const QStringList before = cardTexts(*d.page()->summaryRow());

        d.click(d.page()->reloadButton());
        QVERIFY(d.reloadEnds());
        settle();

        QCOMPARE(cardTexts(*d.page()->summaryRow()), before);
        // The session still holds just the 2 starting records, so a failed reload replaces
        // nothing.
        QCOMPARE(d.session()->records()->size(), std::size_t(2));
        const auto toasts = d.toasts();
        QCOMPARE(toasts.size(), 1);
        // English in Dutch too, with the loader's own text.
        QVERIFY2(toasts.first().startsWith(u"ErrorSeverity.error: Failed to reload data: "
                                           u"Failed to load record-2026.tsv"_qs),
                 qPrintable(toasts.first()));
        // The toast carries the HTTP status the fake server failed with.
        QVERIFY(toasts.first().contains(u"HTTP 503"_qs));
        QVERIFY(d.page()->reloadButton()->isVisible());
        QVERIFY(!d.page()->busyIndicator()->isVisible());
    }

    // held keeps the server from answering, so the reload stays in progress while clear cache is
    // tried.
    void clearCacheDuringAReloadIsIgnored() {
        Dashboard d(RecordList{run(2024, u"amy"_qs), run(2025, u"bob"_qs)});
        d.server->files.insert(2026, yearFile(2026, {u"cy"_qs}));
        QVERIFY(QDir().mkpath(d.cacheDir()));
        d.server->held = true;

        d.click(d.page()->reloadButton());
        settle();
        QVERIFY(d.isReloading());
        // During a reload the busy indicator takes the place of the reload button.
        QVERIFY(!d.page()->reloadButton()->isVisible());
        QVERIFY(d.page()->busyIndicator()->isVisible());
        // The ring fits its 24 × 24 box: something of it is drawn there.
        const QImage ring = d.page()->busyIndicator()->grab().toImage();
        // Collects every distinct pixel colour of the grabbed indicator. More than one colour
        // means the ring drew something rather than leaving a flat background.
        QSet<QRgb> colours;
        for (int y = 0; y < ring.height(); ++y) {
            for (int x = 0; x < ring.width(); ++x) {
                colours.insert(ring.pixel(x, y));
            }
        }
        QVERIFY(colours.size() > 1);
        // The clear-cache button stays visible and clickable during the reload. Its click has no
        // effect: no toast, and the cache folder is still there 50 ms later.
        QVERIFY(d.page()->clearCacheButton()->isVisible());
        d.click(d.page()->clearCacheButton());
        QTest::qWait(50);
        settle();
        QVERIFY(d.toasts().isEmpty());
        QVERIFY(QDir(d.cacheDir()).exists());

        // Releasing the server lets the reload finish. Its toast is then the only one shown.
        d.server->held = false;
        QVERIFY(d.reloadEnds());
        settle();
        QCOMPARE(d.toasts().size(), 1);
        QVERIFY(d.toasts().first().startsWith(u"ErrorSeverity.ok: Reloaded years: 2026"_qs));
    }

    void clearCacheReports_data() {
        // fails chooses whether clearing the cache is made to fail, and toast is the single toast
        // expected for that case.
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("toast");
        QTest::newRow("cleared") << false << u"ErrorSeverity.info: Cache cleared"_qs;
        QTest::newRow("failed")
            << true
            << u"ErrorSeverity.error: Failed to clear cache: no application-support directory"_qs;
    }
    void clearCacheReports() {
        QFETCH(bool, fails);
        QFETCH(QString, toast);
        Dashboard d(RecordList{run(2024, u"amy"_qs)});
        // Creates the cache folder first, so that its removal or survival can be checked
        // afterwards.
        QVERIFY(QDir().mkpath(d.cacheDir()));
        *d.cacheFails = fails;
        d.click(d.page()->clearCacheButton());
        // Waits up to 5 s for the first toast.
        QVERIFY(QTest::qWaitFor([&] { return !d.toasts().isEmpty(); }, 5000));
        QCOMPARE(d.toasts(), QStringList{toast});
        // The folder is gone after a successful clear and is still there after a failed one.
        QCOMPARE(QDir(d.cacheDir()).exists(), fails);
        // The records shown are not touched.
        QCOMPARE(d.session()->records()->size(), std::size_t(1));
    }

    // A source that cannot count: its message shows once as an error toast, and the figures
    // stay those shown before.
    void aFailedCountIsShownOnceAndTheFiguresStay() {
        // Swaps a FakeViewSource into the view model. Adding a filter then asks that source for a
        // new count, which is made to fail with the given message.
        Dashboard d(RecordList{run(2024, u"amy"_qs), run(2025, u"bob"_qs)});
        const QStringList before = cardTexts(*d.page()->summaryRow());
        auto source = std::make_shared<FakeViewSource>();
        d.view()->setSource(source);
        d.view()->addFilter(Dimension::app, u"notes"_qs);
        source->fail(1, u"the database went away"_qs);
        // Waits until the view model is no longer counting before the toasts are read.
        QTRY_VERIFY(!d.view()->isCounting());
        settle();
        QCOMPARE(d.toasts(), QStringList{u"ErrorSeverity.error: Failed to count the figures: "
                                         u"the database went away"_qs});
        QCOMPARE(cardTexts(*d.page()->summaryRow()), before);
        // The filter asked for shows, so that it can be taken back.
        QCOMPARE(d.page()->filterChips()->chipTexts(), QStringList{u"App: notes \u00d7"_qs});
    }

    // The reload is held open, and the screen is deleted while it runs.
    void aScreenGoneDuringAReloadIsLeftAlone() {
        Dashboard d(RecordList{run(2024, u"amy"_qs)});
        d.server->files.insert(2026, yearFile(2026, {u"cy"_qs}));
        d.server->held = true;
        d.click(d.page()->reloadButton());
        settle();
        QVERIFY(d.isReloading());
        // screen is read through data(), so the fixture's handle to the screen is left pointing at
        // a deleted object rather than deleting it twice.
        delete d.screen.data();
        // Releasing the server lets the reload finish with no screen to report to. The empty toast
        // list shows that nothing was reported.
        d.server->held = false;
        QTest::qWait(50);
        settle();
        QVERIFY(d.toasts().isEmpty());
    }

    void userListKeepsScrollAcrossThemeLanguageAndReload() {
        RecordList records;
        // 300 users named user000 to user299, with the number zero-padded to three digits so the
        // names sort in numeric order.
        for (int i = 0; i < 300; ++i) {
            records.push_back(run(2024, QStringLiteral("user%1").arg(i, 3, 10, QLatin1Char('0'))));
        }
        Dashboard d(std::move(records));
        d.server->files.insert(2026, yearFile(2026, {u"user001"_qs}));
        d.tapUser(u"user150"_qs);
        QScrollBar* scroll = d.page()->userList()->view()->verticalScrollBar();
        // Scrolls far down the list. The theme toggle, the Dutch locale and the reload must all
        // keep this exact value.
        scroll->setValue(3000);
        d.root->darkMode.toggleMode();
        settle();
        d.root->locale.setLocale(u"nl_NL"_qs);
        settle();
        d.click(d.page()->reloadButton());
        QVERIFY(d.reloadEnds());
        settle();
        QCOMPARE(scroll->value(), 3000);
        UserListModel* users = d.page()->userList()->model();
        QCOMPARE(users->selectedRow(), users->rowOf(u"user150"_qs));
        // Row 0 of the list is the all-users entry, now in Dutch, ahead of the users.
        QCOMPARE(users->index(0).data().toString(), u"Alle gebruikers"_qs);
    }

    // The dashboard made ready in parts below the page it replaces (as the loading screen hands
    // over) looks exactly as one put in its place at once, in light and dark, English and Dutch.
    void handedOverInPartsLooksAsShownAtOnce_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        QTest::newRow("light, English") << false << u"en_US"_qs;
        QTest::newRow("dark, Dutch") << true << u"nl_NL"_qs;
    }

    // Builds the same dashboard twice on a fresh stack and grabs the window each time. One build
    // replaces the navigator's page at once, the other uses replaceWhenReady. Both images must be
    // pixel-identical.
    void handedOverInPartsLooksAsShownAtOnce() {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        // Each call makes its own temporary cache folder, fake clock, file cache, HTTP client and
        // session, so nothing is shared between the two images.
        const auto shown = [&](bool inParts) -> QImage {
            QTemporaryDir folder;
            auto clock = std::make_shared<FakeClock>();
            const QString base = folder.path();
            // The cache's folder is given by a coroutine that returns the temporary path straight
            // away.
            auto cache = std::make_shared<RecordFileCache>(
                [base]() -> QCoro::Task<QString> { co_return base; }, clock);
            auto session = std::make_unique<DataSession>(
                cache,
                std::make_unique<RecordDataLoader>(
                    cache,
                    std::make_unique<FakeHttpClient>(std::make_shared<FakeHttpClient::Server>()),
                    clock, u"http://127.0.0.1:9"_qs));
            RecordList records;
            // 40 records spread over three years, seven users, two apps and twelve months. For
            // example, i = 5 is a notes run of user5 in 2026, month 6.
            for (int i = 0; i < 40; ++i) {
                records.push_back(run(2024 + i % 3, QStringLiteral("user%1").arg(i % 7),
                                      i % 2 ? u"notes"_qs : u"maps"_qs, 1 + i % 12));
            }
            // QVERIFY and QCOMPARE return from the function they are in. Wrapping them in lambdas
            // that return void lets them be used inside shown, which returns a QImage.
            [&] {
                QVERIFY(session->open(std::move(records)));
                // Waits up to 10 s for the session's load job to end, so the screen starts with
                // loaded records.
                QVERIFY(
                    QTest::qWaitFor([&] { return !session->isRunning(SessionJob::load); }, 10'000));
            }();
            QPointer<OrvNavigator> navigator;
            // The navigator is given a blank placeholder page, so there is a page for the
            // dashboard to replace. QPointer keeps it readable from the lambda.
            AppRoot root(
                [&](QWidget* context) {
                    navigator = new OrvNavigator(context);
                    navigator->push(new QWidget);
                    return navigator.data();
                },
                {1280, 960}, language);
            if (dark) {
                root.darkMode.toggleMode();
            }
            settle();
            QWidget* before = navigator->currentPage();
            auto* screen = new DashboardScreen(std::move(session));
            if (!inParts) {
                navigator->replace(screen);
            } else {
                navigator->replaceWhenReady(screen);
                // The page it replaces stays on top, painting, for more than one turn.
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                [&] {
                    QCOMPARE(navigator->currentPage(), before);
                    QCOMPARE(navigator->pendingPage(), screen);
                    QVERIFY(before->isVisible());
                    QVERIFY(!screen->isVisible());
                    // Then waits up to 10 s for the dashboard to take the old page's place.
                    QTRY_COMPARE_WITH_TIMEOUT(navigator->currentPage(), screen, 10'000);
                }();
            }
            [&] {
                // Depth 1 means the dashboard replaced the placeholder rather than being pushed on
                // top of it.
                QCOMPARE(navigator->depth(), 1);
                QVERIFY(screen->isVisible());
                QVERIFY(
                    QTest::qWaitFor([&] { return !screen->viewModel()->isCounting(); }, 10'000));
                // The count must be done and the first summary card filled before the grab, so the
                // two images are compared with the same figures.
                QVERIFY(!screen->page()->summaryRow()->cards().first()->value().isEmpty());
            }();
            // Past the charts' animation of their new figures.
            QTest::qWait(600);
            settle();
            return root.window.grab().toImage();
        };
        const QImage atOnce = shown(false);
        const QImage inParts = shown(true);
        QVERIFY(!atOnce.isNull());
        // When the images differ, both are saved to the temporary folder so they can be compared
        // by eye.
        if (atOnce != inParts) {
            atOnce.save(QDir::temp().filePath(u"handover-at-once.png"_qs));
            inParts.save(QDir::temp().filePath(u"handover-in-parts.png"_qs));
        }
        QCOMPARE(inParts, atOnce);
    }

    // Not a check: with TALLYSCOPE_SHOTS set to a folder, writes the dashboard in light and dark
    // mode, English and Dutch, at the minimum size and smaller, for a person to look at.
    void screenshots() {
        // The case is skipped unless the environment variable names a folder.
        const QString folder = qEnvironmentVariable("TALLYSCOPE_SHOTS");
        if (folder.isEmpty()) {
            QSKIP("TALLYSCOPE_SHOTS is not set");
        }
        QDir().mkpath(folder);
        const QStringList apps{"flutter_usage_dashboard",
                               "dart_format_tool",
                               "notes",
                               "calendar",
                               "chat",
                               "maps",
                               "photo_editor",
                               "weather",
                               "terminal",
                               "browser",
                               "mail",
                               "calculator"};
        const QStringList systems{"macOS", "Windows", "Linux", "iOS"};
        RecordList records;
        int n = 0;
        // Runs for every month of 2024 and 2025 and for January to June of 2026. Each month gets
        // 30 + (month * 37 + year) % 80 runs; January 2024 gets 30 + 61 = 91. The app, user,
        // system and day are picked from the running count n so that the figures vary.
        for (int year = 2024; year <= 2026; ++year) {
            for (int month = 1; month <= (year == 2026 ? 6 : 12); ++month) {
                for (int i = 0; i < 30 + (month * 37 + year) % 80; ++i, ++n) {
                    records.push_back(RunAt(day(year, month, 1 + n % 27))
                                          .app(apps[(n * n) % apps.size()])
                                          .user(QStringLiteral("user%1").arg((n * 7) % 37))
                                          .os(systems[(n % 7) % systems.size()]));
                }
            }
        }
        // Two sizes, light and dark, and two languages make 8 dashboards, with three images saved
        // for each.
        for (const QSize size : {QSize(1280, 960), QSize(900, 640)}) {
            for (const bool dark : {false, true}) {
                for (const QString& language : {u"en_US"_qs, u"nl_NL"_qs}) {
                    Dashboard d(records, size, language);
                    if (dark) {
                        d.root->darkMode.toggleMode();
                    }
                    // Selecting user3 puts a user's name in the title and a highlighted row in the
                    // list.
                    d.tapUser(u"user3"_qs);
                    // Mid-reload, so the busy indicator shows in the app bar.
                    d.server->held = true;
                    d.click(d.page()->reloadButton());
                    QTest::qWait(800);
                    QVERIFY(
                        d.root->window.grab().save(QStringLiteral("%1/dashboard-%2x%3-%4-%5.png")
                                                       .arg(folder)
                                                       .arg(size.width())
                                                       .arg(size.height())
                                                       .arg(dark ? "dark" : "light", language)));
                    // The user search with a query and the list ordered by name.
                    QTest::mouseClick(d.page()->userList()->sortByNameButton()->control(),
                                      Qt::LeftButton);
                    d.page()->userList()->searchField()->setFocus();
                    QTest::keyClicks(d.page()->userList()->searchField(), u"user1"_qs);
                    settle();
                    QVERIFY(d.root->window.grab().save(
                        QStringLiteral("%1/dashboard-search-%2x%3-%4-%5.png")
                            .arg(folder)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(dark ? "dark" : "light", language)));
                    // Appending "zz" makes the query "user1zz", which matches no user, for the
                    // third image.
                    QTest::keyClicks(d.page()->userList()->searchField(), u"zz"_qs);
                    settle();
                    QVERIFY(d.root->window.grab().save(
                        QStringLiteral("%1/dashboard-nobody-%2x%3-%4-%5.png")
                            .arg(folder)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(dark ? "dark" : "light", language)));
                }
            }
        }
    }
};

QTEST_MAIN(TestDashboardScreen)
#include "tst_dashboard_screen.moc"
