#include "app/app_root.h"
#include "app/dashboard_probes.h"
#include "data/aggregates/dashboard_data.h"
#include "data/aggregates/day_range.h"
#include "data/aggregates/record_filter.h"
#include "data/cache/record_file_cache.h"
#include "data/cache/system_clock.h"
#include "data/loader/curl_http_client.h"
#include "data/loader/record_data_loader.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/form/orv_select.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/preferences/key_value_store_registry.h"
#include "frame/recording_key_value_store.h"
#include "screens/dashboard_page.h"
#include "screens/dashboard_screen.h"
#include "screens/file_status.h"
#include "screens/file_status_row.h"
#include "screens/loading_screen.h"
#include "screens/runs_opener.h"
#include "screens/runs_page.h"
#include "session/data_session.h"
#include "support/program_run.h"
#include "support/records_server_process.h"
#include "view/dashboard_view_model.h"
#include "widgets/charts/count_table_model.h"
#include "widgets/charts/monthly_chart.h"
#include "widgets/charts/os_pie_chart.h"
#include "widgets/charts/top_apps_chart.h"
#include "widgets/export/save_location_picker.h"
#include "widgets/filters/filter_chips.h"
#include "widgets/range/range_picker.h"
#include "widgets/range/range_popup.h"
#include "widgets/runs/run_table_model.h"
#include "widgets/runs/run_table_view.h"
#include "widgets/summary/compact_count.h"
#include "widgets/summary/stat_card.h"
#include "widgets/summary/summary_row.h"
#include "widgets/users/user_list.h"
#include "widgets/users/user_list_model.h"
#include "widgets/users/user_search_model.h"

#include <QApplication>
#include <QBarSet>
#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QPainter>
#include <QPieSeries>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <memory>
#include <optional>

using namespace tallyscope;
using namespace std::chrono_literals;
using tallyscope::testing::AppRoot;
using tallyscope::testing::beginRootCase;
using tallyscope::testing::cardTexts;
using tallyscope::testing::endRootCase;
using tallyscope::testing::RecordingKeyValueStore;
using tallyscope::testing::RecordsServerProcess;
using tallyscope::testing::settle;
using tallyscope::testing::slicePoint;
using tallyscope::testing::viewPoint;

namespace {

// The year files run from 2024 to this year whatever the date, so the figures stay fixed.
constexpr int lastYear = 2026;
constexpr qint64 sampleLines = 9000;
constexpr int sampleSeed = 11;

// The real time, for the cache's freshness, in a fixed year, for the years to load.
class FixedYearClock final : public Clock {
public:
    std::int64_t nowUtcMicros() const override { return m_system.nowUtcMicros(); }
    int currentLocalYear() const override { return lastYear; }

private:
    SystemClock m_system;
};

// What tallyscope-stats printed.
struct Report {
    qint64 records = 0;
    YearCounts years;
    TextCounts months;
    TextCounts apps;
    TextCounts os;
    TextCounts users;
    qint64 activeUsers = 0;
};

template <typename Key>
CountList<Key> pairs(const QJsonValue& value) {
    CountList<Key> list;
    for (const QJsonValue pair : value.toArray()) {
        const QJsonArray both = pair.toArray();
        if constexpr (std::is_same_v<Key, QString>) {
            list.emplace_back(both.at(0).toString(), both.at(1).toInteger());
        } else {
            list.emplace_back(both.at(0).toInteger(), both.at(1).toInteger());
        }
    }
    return list;
}

// The report over `files` with the given options, or nothing when the program failed.
std::optional<Report> stats(const QStringList& files, const QStringList& arguments) {
    const testing::ProgramRun run =
        testing::runProgram(QStringLiteral(STATS_PATH), arguments + files);
    if (run.exitCode != 0) {
        qWarning().noquote() << "tallyscope-stats failed:" << run.err;
        return std::nullopt;
    }
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    return Report{.records = json.value(u"records").toInteger(),
                  .years = pairs<qint64>(json.value(u"years")),
                  .months = pairs<QString>(json.value(u"months")),
                  .apps = pairs<QString>(json.value(u"apps")),
                  .os = pairs<QString>(json.value(u"os")),
                  .users = pairs<QString>(json.value(u"users")),
                  .activeUsers = json.value(u"activeUsers").toInteger()};
}

std::optional<Report> stats(const QStringList& files, const std::optional<QString>& user = {}) {
    QStringList arguments;
    if (user) {
        arguments << QStringLiteral("--user") << *user;
    }
    return stats(files, arguments);
}

// tallyscope-stats' options for the dashboard's range and filters, without the user.
QStringList viewOptions(const RecordFilter& filter) {
    QStringList options;
    if (filter.range) {
        options << u"--from"_qs << dayKey(filter.range->first) << u"--to"_qs
                << dayKey(filter.range->last);
    }
    for (const QString& app : filter.keys[Dimension::app]) {
        options << u"--app"_qs << app;
    }
    for (const QString& os : filter.keys[Dimension::os]) {
        options << u"--os"_qs << os;
    }
    return options;
}

// "<label>=<value>" of every summary card, as the report's figures must show.
QStringList expectedCards(const Report& report) {
    QStringList cards{u"Total Runs="_qs + _fmt(report.records)};
    for (const auto& [year, count] : report.years) {
        cards << QString::number(year) + u'=' + _fmt(count);
    }
    cards << u"Apps="_qs + _fmt(qint64(report.apps.size()));
    return cards;
}

TextCounts bars(const CountBarChart& chart) {
    TextCounts rows;
    for (qsizetype i = 0; i < chart.keys().size(); ++i) {
        rows.emplace_back(chart.keys().at(i), qint64(chart.barSet()->at(i)));
    }
    return rows;
}

TextCounts slices(const OsPieChart& chart) {
    TextCounts rows;
    for (const QPieSlice* slice : chart.series()->slices()) {
        rows.emplace_back(slice->label().section(u'\n', 0, 0), qint64(slice->value()));
    }
    return rows;
}

// Every figure of the dashboard against the reports: the user list counts everybody, the rest
// the records in view.
void compareFigures(const DashboardPage& screen, const Report& everybody, const Report& shown) {
    const UserListModel& users = *screen.userList()->model();
    QCOMPARE(users.counts(), everybody.users);
    QCOMPARE(users.total(), everybody.records);
    QCOMPARE(cardTexts(*screen.summaryRow()), expectedCards(shown));
    QCOMPARE(bars(*screen.monthlyChart()), shown.months);
    const auto topApps = TextCounts(
        shown.apps.begin(), shown.apps.begin() + std::min<qsizetype>(qsizetype(shown.apps.size()),
                                                                     TopAppsChart::appLimit));
    QCOMPARE(bars(*screen.topAppsChart()), topApps);
    if (shown.os.size() == 1) {
        QVERIFY(screen.osPieChart()->showsRing());
    } else {
        QVERIFY(!screen.osPieChart()->showsRing());
        QCOMPARE(slices(*screen.osPieChart()), shown.os);
    }
}

// Every figure of the dashboard's view against tallyscope-stats run with the same range,
// filters and user: the user list the report without the user, the rest the one with it.
void compareView(const DashboardViewModel& view, const DashboardPage& screen,
                 const QStringList& files) {
    const RecordFilter& filter = view.shownRequest().filter;
    const QStringList options = viewOptions(filter);
    const std::optional<Report> listed = stats(files, options);
    QVERIFY(listed);
    const std::optional<Report> shown =
        filter.user ? stats(files, options + QStringList{u"--user"_qs, *filter.user}) : listed;
    QVERIFY(shown);
    TextCounts users = screen.userList()->model()->counts();
    if (filter.user && std::none_of(listed->users.cbegin(), listed->users.cend(),
                                    [&](const auto& user) { return user.first == *filter.user; })) {
        QCOMPARE(users.back(), std::pair(*filter.user, qint64(0)));
        users.pop_back();
    }
    QCOMPARE(users, listed->users);
    QCOMPARE(cardTexts(*screen.summaryRow()), expectedCards(*shown));
    QCOMPARE(screen.summaryRow()->activeUsersCard()->value(), _fmt(shown->activeUsers));
    // The time chart shows every day or month of the range, empty ones too; the report lists
    // the months with runs.
    QMap<QString, qint64> months;
    for (const auto& [key, runs] : bars(*screen.monthlyChart())) {
        if (runs > 0) {
            months[key.left(7)] += runs;
        }
    }
    TextCounts monthRows(months.keyValueBegin(), months.keyValueEnd());
    QCOMPARE(monthRows, shown->months);
    const auto topApps =
        TextCounts(shown->apps.begin(),
                   shown->apps.begin() +
                       std::min<qsizetype>(qsizetype(shown->apps.size()), TopAppsChart::appLimit));
    QCOMPARE(bars(*screen.topAppsChart()), topApps);
    if (shown->os.size() == 1) {
        QVERIFY(screen.osPieChart()->showsRing());
    } else if (!shown->os.empty()) {
        QCOMPARE(slices(*screen.osPieChart()), shown->os);
    }
}

QString yearFileName(int year) {
    return QStringLiteral("record-%1.tsv").arg(year);
}

// Answers the save dialog with a path of the test's.
struct AnswerPicker : SaveLocationPicker {
    std::optional<QString> answer;
    std::optional<QString> pickSaveLocation(QWidget*, const QString&, const QString&,
                                            const QString&) override {
        return answer;
    }
};

// The application below its root: the loading screen on the root navigator with the real
// cache in a temporary application-support folder, the real loader and HTTP client against
// `baseUrl`, and the dashboard it opens with a loader of the same kind.
struct Application {
    QTemporaryDir support;
    QSize size{1280, 960};
    QString language = u"en_US"_qs;
    std::shared_ptr<const Clock> clock = std::make_shared<FixedYearClock>();
    std::shared_ptr<RecordFileCache> cache;
    QPointer<LoadingScreen> loading;
    QPointer<DashboardScreen> dashboard;
    std::optional<AppRoot> root;

    // `prepare` runs before anything is made: the load may start while the root settles.
    explicit Application(const QString& baseUrl,
                         const std::function<void(Application&)>& prepare = {}) {
        if (prepare) {
            prepare(*this);
        }
        const QString base = support.path();
        cache = std::make_shared<RecordFileCache>(
            [base]() -> QCoro::Task<QString> { co_return base; }, clock);
        LoadingScreen::Settings settings{
            .makeSession =
                [baseUrl, cache = cache, clock = clock] {
                    return std::make_unique<DataSession>(
                        cache, std::make_unique<RecordDataLoader>(
                                   cache, std::make_unique<CurlHttpClient>(), clock, baseUrl));
                },
            .clock = clock,
            .startDelay = 20ms,
            .openDashboard =
                [this](std::unique_ptr<DataSession> session) {
                    dashboard = new DashboardScreen(std::move(session));
                    return dashboard.data();
                },
        };
        root.emplace(
            [this, settings](QWidget* context) {
                auto* navigator = new OrvNavigator(context);
                loading = new LoadingScreen(settings);
                navigator->push(loading);
                return navigator;
            },
            size, language);
    }

    QString cacheDir() const { return support.path() + u"/records_cache"_qs; }

    DashboardPage& page() const { return *dashboard->page(); }
    DashboardViewModel& view() const { return *dashboard->viewModel(); }
    bool isReloading() const { return dashboard->session()->isRunning(SessionJob::reload); }

    // Once the dashboard shows its first figures.
    bool dashboardOpens() {
        // Made and then shown over several turns, some of them after a short pause.
        return QTest::qWaitFor([this] { return !dashboard.isNull() && dashboard->isVisible(); },
                               30'000) &&
               counted();
    }

    // Waits until the figures of the latest change are shown, and the widgets have taken them.
    bool counted() {
        const bool shown = QTest::qWaitFor([this] { return !view().isCounting(); }, 30'000);
        settle();
        return shown;
    }

    // "<severity>: <text>" of every toast shown.
    QStringList toasts() const { return testing::toastTexts(root->window); }

    void click(OrvButton* button) { QTest::mouseClick(button->control(), Qt::LeftButton); }

    // Clicks the row of `user` (nothing: the all-users entry) in the list.
    void tap(const std::optional<QString>& user) {
        QListView* list = page().userList()->view();
        UserListModel* model = page().userList()->model();
        const QModelIndex index = page().userList()->searchModel()->mapFromSource(
            model->index(user ? model->rowOf(*user) : UserListModel::allUsersRow));
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        counted();
    }
};

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_serverFiles.isValid());
        const testing::ProgramRun run = testing::runProgram(
            QStringLiteral(SAMPLE_DATA_PATH),
            {u"--out"_qs, m_serverFiles.path(), u"--lines"_qs, QString::number(sampleLines),
             u"--seed"_qs, QString::number(sampleSeed), u"--from"_qs, u"2024"_qs, u"--to"_qs,
             QString::number(lastYear)});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        for (int year = LoadingScreen::firstYear; year <= lastYear; ++year) {
            m_files << m_serverFiles.filePath(yearFileName(year));
        }
        const std::optional<Report> everybody = stats(m_files);
        QVERIFY(everybody);
        m_everybody = *everybody;
        // The sample is what the comparisons need: several years, users and systems.
        QCOMPARE(qsizetype(m_everybody.years.size()), qsizetype(m_files.size()));
        QVERIFY(m_everybody.users.size() > 10);
        QVERIFY(m_everybody.os.size() > 1);
        QVERIFY(m_everybody.apps.size() > std::size_t(TopAppsChart::appLimit));
    }

    void init() { beginRootCase(); }
    void cleanup() {
        endRootCase();
        QLocale::setDefault(QLocale::c());
    }

    void dashboardShowsWhatStatsPrints() {
        RecordsServerProcess server(QStringLiteral(RECORDS_SERVER_PATH));
        QVERIFY(server.start(m_serverFiles.path()));
        Application app(server.baseUrl());
        QVERIFY(app.dashboardOpens());
        compareFigures(app.page(), m_everybody, m_everybody);
        if (QTest::currentTestFailed()) {
            return;
        }
        // Every year came from the server once and now lies in the cache as it was served.
        QCOMPARE(server.requests().value(u"/record-2025.tsv"_qs), 1);
        for (const QString& file : m_files) {
            QFile served(file);
            QFile cached(app.cacheDir() + u'/' + QFileInfo(file).fileName());
            QVERIFY(served.open(QIODevice::ReadOnly) && cached.open(QIODevice::ReadOnly));
            QVERIFY(served.readAll() == cached.readAll());
        }

        // The busiest user, then the least busy, then everybody again.
        const QString heavy = m_everybody.users.front().first;
        const QString light = m_everybody.users.back().first;
        for (const std::optional<QString>& user :
             {std::optional(heavy), std::optional(light), std::optional<QString>()}) {
            app.tap(user);
            QCOMPARE(app.view().selectedUser(), user);
            const std::optional<Report> shown = user ? stats(m_files, user) : m_everybody;
            QVERIFY(shown);
            compareFigures(app.page(), m_everybody, *shown);
            if (QTest::currentTestFailed()) {
                return;
            }
            QCOMPARE(app.page().title(),
                     u"Orv - tallyscope - "_qs + user.value_or(u"All Users"_qs));
        }

        // A reload with a user selected downloads the current year again and changes nothing.
        app.tap(heavy);
        const std::optional<Report> heavyReport = stats(m_files, heavy);
        QVERIFY(heavyReport);
        app.click(app.page().reloadButton());
        QVERIFY(app.isReloading());
        QVERIFY(QTest::qWaitFor([&] { return !app.isReloading(); }, 30'000));
        QVERIFY(app.counted());
        const qint64 currentYearRuns = m_everybody.years.back().second;
        QCOMPARE(
            app.toasts(),
            QStringList{u"ErrorSeverity.ok: Reloaded years: %1 (%2 records)"_qs.arg(lastYear).arg(
                currentYearRuns)});
        QCOMPARE(server.requests().value(u"/"_qs + yearFileName(lastYear)), 2);
        QCOMPARE(app.view().selectedUser(), std::optional(heavy));
        compareFigures(app.page(), m_everybody, *heavyReport);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(qint64(app.dashboard->session()->records()->size()), m_everybody.records);

        // Clearing the cache empties its folder and leaves the figures alone.
        QVERIFY(!QDir(app.cacheDir()).isEmpty());
        app.click(app.page().clearCacheButton());
        QVERIFY(QTest::qWaitFor(
            [&] { return app.toasts().contains(u"ErrorSeverity.info: Cache cleared"_qs); },
            10'000));
        QVERIFY(!QDir(app.cacheDir()).exists() || QDir(app.cacheDir()).isEmpty());
        compareFigures(app.page(), m_everybody, *heavyReport);
    }

    void failingYearThenRetryOnceTheServerIsBack() {
        RecordsServerProcess server(QStringLiteral(RECORDS_SERVER_PATH));
        QVERIFY(server.start(m_serverFiles.path(), {u"--status"_qs, u"record-2025.tsv=503"_qs}));
        Application app(server.baseUrl());
        QVERIFY(QTest::qWaitFor([&] { return app.loading->errorText().has_value(); }, 30'000));
        settle();
        QStringList statuses;
        for (const FileStatusRow* row : app.loading->rows()) {
            statuses << row->statusText();
        }
        QCOMPARE(statuses, (QStringList{u"\u2713"_qs, u"\u2717"_qs, u"0%"_qs}));
        const QString error = app.loading->errorLine()->text();
        QVERIFY2(error.startsWith(u"record-2025.tsv: "_qs) && error.contains(u"503"_qs),
                 qPrintable(error));
        QVERIFY(app.loading->retryButton()->isVisible());
        QVERIFY(!app.dashboard);

        // The server comes back at the same address without the failure.
        const QString port = QString::number(server.port());
        server.stop();
        QVERIFY(server.start(m_serverFiles.path(), {u"--port"_qs, port}));
        app.click(app.loading->retryButton());
        QVERIFY(app.dashboardOpens());
        compareFigures(app.page(), m_everybody, m_everybody);
        // 2024 was kept from the first try; the rest came from the server now.
        QCOMPARE(server.requestedFiles(), (QStringList{yearFileName(2025), yearFileName(2026)}));
    }

    void aSecondStartReadsTheCacheWithoutTheServer() {
        std::optional<QTemporaryDir> support;
        {
            RecordsServerProcess server(QStringLiteral(RECORDS_SERVER_PATH));
            QVERIFY(server.start(m_serverFiles.path()));
            Application first(server.baseUrl());
            QVERIFY(first.dashboardOpens());
            support.emplace();
            QVERIFY(QDir().rename(first.cacheDir(), support->path() + u"/records_cache"_qs));
        }
        // Nothing listens at this address; the fresh copies are enough.
        bool moved = false;
        Application second(u"http://127.0.0.1:1"_qs, [&](Application& app) {
            moved = QDir().rename(support->path() + u"/records_cache"_qs, app.cacheDir());
        });
        QVERIFY(moved);
        QVERIFY(second.dashboardOpens());
        compareFigures(second.page(), m_everybody, m_everybody);
    }

    // The real window: a range from the picker, a filter by the busiest application and by the
    // first OS of the pie, a search in the user list and a tap on its first match; after each
    // step every figure is what tallyscope-stats prints with the same options.
    void rangeFiltersAndSearchMatchStats() {
        RecordsServerProcess server(QStringLiteral(RECORDS_SERVER_PATH));
        QVERIFY(server.start(m_serverFiles.path()));
        Application app(server.baseUrl());
        QVERIFY(app.dashboardOpens());
        DashboardPage& screen = app.page();
        DashboardViewModel& view = app.view();

        RangePicker* picker = screen.rangePicker();
        picker->select()->openPopup();
        settle();
        QVERIFY(picker->select()->popup());
        // All time, the last 7, 30 and 90 days: the fourth entry below all time.
        picker->select()->popup()->items().at(3)->click();
        QVERIFY(app.counted());
        QCOMPARE(view.range(), (RangeSelection{RangePreset::last90Days, {}}));
        QVERIFY(view.shownRequest().filter.range);
        compareView(view, screen, m_files);
        if (QTest::currentTestFailed()) {
            return;
        }

        // A click on the busiest application's bar, then on the first OS slice.
        TopAppsChart* apps = screen.topAppsChart();
        const QString app0 = apps->keys().first();
        QTest::mouseClick(apps->chartView()->viewport(), Qt::LeftButton, {},
                          viewPoint(*apps, {0, apps->barSet()->at(0) / 2}));
        QVERIFY(app.counted());
        QCOMPARE(view.shownRequest().filter.keys[Dimension::app], QStringList{app0});
        compareView(view, screen, m_files);
        if (QTest::currentTestFailed()) {
            return;
        }

        OsPieChart* oses = screen.osPieChart();
        QVERIFY2(!oses->showsRing(), "the busiest application runs on one system only");
        const QString os0 = oses->tableModel()->keys().first();
        QTest::mouseClick(oses->chartView()->viewport(), Qt::LeftButton, {}, slicePoint(*oses, 0));
        QVERIFY(app.counted());
        QCOMPARE(view.shownRequest().filter.keys[Dimension::os], QStringList{os0});
        QCOMPARE(screen.filterChips()->chips().size(), 2);
        compareView(view, screen, m_files);
        if (QTest::currentTestFailed()) {
            return;
        }

        // The first user in view, found by the first three letters of their name.
        UserList* list = screen.userList();
        const QString someone = list->model()->counts().front().first;
        QTest::keyClicks(list->searchField(), someone.left(3));
        settle();
        const QModelIndex match = list->searchModel()->index(UserListModel::firstUserRow, 0);
        QVERIFY(match.isValid());
        const QString user = match.data(UserListModel::UserNameRole).toString();
        list->view()->scrollTo(match);
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {},
                          list->view()->visualRect(match).center());
        QVERIFY(app.counted());
        QCOMPARE(view.selectedUser(), std::optional(user));
        compareView(view, screen, m_files);
    }

    // The runs behind figures in the real window: a double-click on a user's tile opens their
    // runs under the application filter a bar click set; the runs command opens the view's,
    // sorted by user with a click on the column title and exported: the file is what
    // tallyscope-stats --records --format csv writes for the same view, byte for byte.
    void runsOfAFigureAreWhatStatsLists() {
        RecordsServerProcess server(QStringLiteral(RECORDS_SERVER_PATH));
        QVERIFY(server.start(m_serverFiles.path()));
        Application app(server.baseUrl());
        QVERIFY(app.dashboardOpens());
        auto picker = std::make_shared<AnswerPicker>();
        app.dashboard->setSaveLocationPicker(picker);
        TopAppsChart* apps = app.page().topAppsChart();
        const QString app0 = apps->keys().first();
        QTest::qWait(400);
        QTest::mouseClick(apps->chartView()->viewport(), Qt::LeftButton, {},
                          viewPoint(*apps, {0, apps->barSet()->at(0) / 2}));
        QVERIFY(app.counted());
        const QStringList byApp{u"--records"_qs, u"--format"_qs, u"csv"_qs, u"--app"_qs, app0};

        UserList* list = app.page().userList();
        const auto [user, userRuns] = list->model()->counts().front();
        const QModelIndex tile =
            list->searchModel()->mapFromSource(list->model()->index(list->model()->rowOf(user)));
        list->view()->scrollTo(tile);
        // As a window system sends it: a click, then the second press as a double-click.
        const QPoint at = list->view()->visualRect(tile).center();
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->view()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->view()->viewport(), Qt::LeftButton, {}, at);
        QPointer<RunsPage> runs = app.dashboard->runsOpener()->runsPage();
        QVERIFY(runs);
        QVERIFY(QTest::qWaitFor([&] { return runs->model()->list() && !runs->isSorting(); }));
        settle();
        QCOMPARE(runs->model()->runCount(), userRuns);
        compareFirstRows(*runs, userRuns, byApp + QStringList{u"--user"_qs, user});
        if (QTest::currentTestFailed()) {
            return;
        }

        // Back with Escape: the dashboard as it was, its filter and user kept.
        QCOMPARE(QApplication::focusWidget(), runs->table());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!runs);
        QCOMPARE(app.view().filters()[Dimension::app], QStringList{app0});
        QCOMPARE(app.view().selectedUser(), std::optional(user));

        app.tap(std::nullopt);
        QTest::keyClick(list->view(), Qt::Key_L, Qt::ControlModifier);
        runs = app.dashboard->runsOpener()->runsPage();
        QVERIFY(runs);
        QVERIFY(QTest::qWaitFor([&] { return runs->model()->list() && !runs->isSorting(); }));
        settle();
        sortByUserAndExport(*runs, *picker, byApp);
    }

    // A double-click on an application's bar in the real window opens the runs behind it: as
    // many as the bar counts, the rows tallyscope-stats --records --format csv --app lists, in
    // the same order; sorted by user and exported, the file is the one tallyscope-stats writes
    // for the same view, byte for byte. Back on the dashboard the bar's click has set its filter.
    void runsOfAnApplicationBarAreWhatStatsLists() {
        RecordsServerProcess server(QStringLiteral(RECORDS_SERVER_PATH));
        QVERIFY(server.start(m_serverFiles.path()));
        Application app(server.baseUrl());
        QVERIFY(app.dashboardOpens());
        auto picker = std::make_shared<AnswerPicker>();
        app.dashboard->setSaveLocationPicker(picker);
        TopAppsChart* apps = app.page().topAppsChart();
        QVERIFY(apps->keys().size() > 1);
        const QString app1 = apps->keys().at(1);
        const auto figure = qint64(apps->barSet()->at(1));
        QTest::qWait(400);
        // As a window system sends it: a click, then the second press as a double-click.
        QWidget* viewport = apps->chartView()->viewport();
        const QPoint at = viewPoint(*apps, {1, qreal(figure) / 2});
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        QPointer<RunsPage> runs = app.dashboard->runsOpener()->runsPage();
        QVERIFY(runs);
        QVERIFY(QTest::qWaitFor([&] { return runs->model()->list() && !runs->isSorting(); }));
        settle();
        QCOMPARE(runs->model()->runCount(), figure);
        const QStringList byApp{u"--records"_qs, u"--format"_qs, u"csv"_qs, u"--app"_qs, app1};
        compareFirstRows(*runs, figure, byApp);
        if (QTest::currentTestFailed()) {
            return;
        }

        sortByUserAndExport(*runs, *picker, byApp);
        if (QTest::currentTestFailed()) {
            return;
        }

        QTest::keyClick(runs->table(), Qt::Key_Escape);
        QTRY_VERIFY(!runs);
        QVERIFY(app.counted());
        QCOMPARE(app.view().filters()[Dimension::app], QStringList{app1});
        QCOMPARE(apps->keys(), QStringList{app1});
    }

    // Not a check: with TALLYSCOPE_SHOTS set to a folder, writes the loading screen in the middle
    // of a slow year and the dashboard over the sample, in light and dark mode, English and
    // Dutch, at the minimum size and smaller, for a person to look at.
    void screenshots() {
        const QString folder = qEnvironmentVariable("TALLYSCOPE_SHOTS");
        if (folder.isEmpty()) {
            QSKIP("TALLYSCOPE_SHOTS is not set");
        }
        QVERIFY(QDir().mkpath(folder));
        RecordsServerProcess server(QStringLiteral(RECORDS_SERVER_PATH));
        // The middle year arrives in ten pieces over three seconds.
        QVERIFY(server.start(m_serverFiles.path(), {u"--slow"_qs, u"record-2025.tsv=300"_qs}));
        for (const QSize size : {QSize(1280, 960), QSize(900, 640)}) {
            for (const bool dark : {false, true}) {
                for (const QString& language : {u"en_US"_qs, u"nl_NL"_qs}) {
                    Application app(server.baseUrl(), [&](Application& made) {
                        made.size = size;
                        made.language = language;
                    });
                    if (dark) {
                        app.root->darkMode.toggleMode();
                    }
                    const auto name = [&](const char* screen) {
                        return QStringLiteral("%1/%2-%3x%4-%5-%6.png")
                            .arg(folder, QLatin1String(screen))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(dark ? "dark" : "light", language);
                    };
                    QVERIFY(QTest::qWaitFor(
                        [&] {
                            const QList<FileStatus>& files = app.loading->files();
                            return files.size() > 1 && files[1].progress >= 0.4;
                        },
                        10'000));
                    settle();
                    QVERIFY(app.root->window.grab().save(name("loading")));
                    QVERIFY(app.dashboardOpens());
                    QVERIFY(app.root->window.grab().save(name("dashboard")));
                    // A range compared with the period before, then filters on top of it.
                    app.view().setRange({RangePreset::last90Days, {}});
                    QVERIFY(app.counted());
                    QVERIFY(app.root->window.grab().save(name("dashboard-range")));
                    app.view().addFilter(Dimension::app, m_everybody.apps.front().first);
                    app.view().addFilter(Dimension::os, m_everybody.os.front().first);
                    QVERIFY(app.counted());
                    QVERIFY(app.root->window.grab().save(name("dashboard-filter")));
                    // The custom range pop-up is a window of its own, drawn over the grab
                    // where a screen as wide as the window would show it: under the picker,
                    // right-aligned with it (the offscreen screen is narrower).
                    RangePicker* picker = app.page().rangePicker();
                    picker->openCustomRange();
                    settle();
                    QImage shot = app.root->window.grab().toImage();
                    if (RangePopup* popup = picker->popup()) {
                        const QPoint corner = picker->mapTo(
                            &app.root->window, QPoint(picker->width(), picker->height() + 4));
                        QPainter painter(&shot);
                        painter.drawPixmap(corner - QPoint(popup->width(), 0), popup->grab());
                    }
                    QVERIFY(shot.save(name("range-popup")));
                    picker->popup()->close();
                    app.view().setRange({});
                    QVERIFY(app.counted());
                }
            }
        }
    }

private:
    // The first rows of `runs` against what tallyscope-stats lists with `options`, and their
    // number against `figure`.
    void compareFirstRows(RunsPage& runs, qint64 figure, const QStringList& options) {
        const testing::ProgramRun listed =
            testing::runProgram(QStringLiteral(STATS_PATH), options + m_files);
        QCOMPARE(listed.exitCode, 0);
        const QList<QByteArray> lines = listed.out.split('\n');
        QCOMPARE(qint64(lines.size()),
                 figure + 2); // the header, and nothing after the last line feed
        for (int row = 0; row < 5; ++row) {
            QStringList cells;
            for (int column = 0; column < runs.model()->columnCount(); ++column) {
                cells << runs.model()->index(row, column).data(RunTableModel::plainRole).toString();
            }
            QCOMPARE(cells.join(u','), QString::fromUtf8(lines.at(row + 1)));
        }
    }

    // Sorts `runs` by user with a click on the column title and exports them: the file is what
    // tallyscope-stats writes with `options` sorted the same way, byte for byte.
    void sortByUserAndExport(RunsPage& runs, AnswerPicker& picker, const QStringList& options) {
        QHeaderView* header = runs.table()->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(3) + 10, header->height() / 2));
        QVERIFY(QTest::qWaitFor([&] { return !runs.isSorting(); }));
        QCOMPARE(runs.model()->order(), (RunOrder{Dimension::user, false}));
        QTemporaryDir folder;
        picker.answer = folder.filePath(u"runs.csv"_qs);
        runs.exportCsv();
        QVERIFY(QTest::qWaitFor([&] { return !runs.runningExport(); }, 30'000));
        QFile exported(*picker.answer);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        const testing::ProgramRun listed = testing::runProgram(
            QStringLiteral(STATS_PATH),
            options + QStringList{u"--sort"_qs, u"user"_qs, u"--order"_qs, u"asc"_qs} + m_files);
        QCOMPARE(listed.exitCode, 0);
        QVERIFY(listed.out.count('\n') > 100);
        QVERIFY(exported.readAll() == listed.out);
    }

    QTemporaryDir m_serverFiles;
    QStringList m_files;
    Report m_everybody;
};

QTEST_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"
