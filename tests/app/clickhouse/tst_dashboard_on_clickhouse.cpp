/*
 * Runs the dashboard end to end against a local ClickHouse server. initTestCase launches the
 * server, writes three generated year files, loads them into an in-memory view source and ingests
 * the same files into the "usage" database with the ingest program. Each case builds an App: a
 * loading screen on a navigator, whose session connects through a client that notes every request
 * address. The case then compares what the dashboard shows with the figures the memory source
 * computes for the same request. All cases share one server, and the last slot stops it, so it
 * must stay last.
 */
#include "app_root.h"
#include "dashboard_fixture.h"
#include "dashboard_probes.h"
#include "data/aggregates/run_csv.h"
#include "data/aggregates/view_csv.h"
#include "data/cache/local_year_file.h"
#include "data/loader/curl_http_client.h"
#include "data/records/year_file_stream.h"
#include "data/view/memory_view_source.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_text.h"
#include "frame/navigation/orv_navigator.h"
#include "screens/dashboard_actions.h"
#include "screens/dashboard_screen.h"
#include "screens/dashboard_screen_factory.h"
#include "screens/file_status_row.h"
#include "screens/loading_screen.h"
#include "screens/runs_opener.h"
#include "screens/runs_page.h"
#include "session/data_session.h"
#include "support/clickhouse_server_process.h"
#include "support/event_loop.h"
#include "support/program_run.h"
#include "test_year_files.h"
#include "view/dashboard_view_model.h"
#include "widgets/appbar/command_action.h"
#include "widgets/runs/run_table_model.h"
#include "widgets/summary/summary_row.h"
#include "widgets/users/user_list.h"
#include "widgets/users/user_list_model.h"

#include "data/cache/system_clock.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace tallyscope;
using namespace tallyscope::testing;

namespace {

// initTestCase, ingest and recordsIn all go over this list. That keeps the database and the memory
// source on the same records.
const QList<int> years{2024, 2025, 2026};
// Lines generated for each year file by writeYearFile in initTestCase.
constexpr int linesPerYear = 4000;

// The project's HTTP client, noting the address of every request.
class NotingHttpClient : public HttpClient {
public:
    // urls is shared with App::requests, so the test can read the addresses while the session owns
    // the client.
    explicit NotingHttpClient(std::shared_ptr<QStringList> urls)
        : m_urls(std::move(urls)) {}

    // Notes the address before delegating, so a request that fails to connect is listed too.
    QCoro::Task<Utf8Text> getText(QUrl url, TransferLimits limits,
                                  ProgressCallback onProgress) override {
        *m_urls << url.toString();
        return m_http.getText(std::move(url), limits, std::move(onProgress));
    }

    QCoro::Task<HttpResponse> send(HttpRequest request, TransferLimits limits, HttpBodySink& sink,
                                   ProgressCallback onProgress) override {
        *m_urls << request.url.toString();
        return m_http.send(std::move(request), limits, sink, std::move(onProgress));
    }

private:
    std::shared_ptr<QStringList> m_urls;
    CurlHttpClient m_http;
};

// The loading screen on a navigator below the application root, its session on `url`; the
// dashboard it opens is the application's.
struct App {
    // Shared with every NotingHttpClient that makeSession creates, including the one a retry
    // makes.
    std::shared_ptr<QStringList> requests = std::make_shared<QStringList>();
    std::shared_ptr<FakePicker> picker = std::make_shared<FakePicker>();
    QPointer<OrvNavigator> navigator;
    QPointer<LoadingScreen> loading;
    QPointer<DashboardScreen> dashboard;
    // AppRoot has only constructors that take a page factory, so it is emplaced in the constructor
    // body once settings exist.
    std::optional<AppRoot> root;

    explicit App(const QString& url, const QString& language = QStringLiteral("en_US")) {
        // makeSession and openDashboard capture this. The App must therefore stay where it is
        // while the loading screen can still call them.
        LoadingScreen::Settings settings{
            .makeSession =
                [this, url] {
                    return std::make_unique<DataSession>(
                        ClickHouseConnection{url, std::make_shared<NotingHttpClient>(requests)});
                },
            .clock = std::make_shared<SystemClock>(),
            .startDelay = std::chrono::milliseconds(0),
            .openDashboard =
                [this](std::unique_ptr<DataSession> session) {
                    // A QPointer, so the helpers below see null once the dashboard is destroyed.
                    dashboard =
                        qobject_cast<DashboardScreen*>(makeDashboardScreen(std::move(session)));
                    // Export paths come from this FakePicker; each case sets its answer before
                    // exporting.
                    dashboard->setSaveLocationPicker(picker);
                    return dashboard.data();
                },
        };
        root.emplace(
            [this, settings](QWidget* context) {
                // The navigator gets context as its parent, so it is already in the tree when push
                // shows the loading screen at once.
                navigator = new OrvNavigator(context);
                loading = new LoadingScreen(settings);
                navigator->push(loading);
                return navigator.data();
            },
            QSize(1280, 960), language);
    }

    // These accessors dereference dashboard, so call them only after opened() has returned true.
    DashboardViewModel* view() const { return dashboard->viewModel(); }
    DashboardPage* page() const { return dashboard->page(); }
    QStringList toasts() const { return toastTexts(root->window); }

    // Waits up to a minute for a visible dashboard with figures, then settles deferred work before
    // reporting. Returns false on timeout.
    bool opened() {
        const bool shown = QTest::qWaitFor(
            [this] { return dashboard && dashboard->isVisible() && view()->hasFigures(); }, 60'000);
        settle();
        return shown;
    }

    // Waits until the figures of the latest change are shown.
    bool counted() {
        // Counting also ends when it fails. In that case this still returns true, and the caller
        // checks the toasts instead.
        const bool shown = QTest::qWaitFor([this] { return !view()->isCounting(); }, 60'000);
        settle();
        return shown;
    }

    // loading becomes null once the dashboard has replaced the loading screen, so this can only
    // succeed while that screen still exists.
    bool failedToLoad() {
        const bool failed = QTest::qWaitFor(
            [this] { return loading && loading->errorLine()->isVisible(); }, 60'000);
        settle();
        return failed;
    }
};

// Reads each year file, piece by piece, into one record list. These are the same files the ingest
// program loads, and the list is the reference for expected figures.
std::shared_ptr<const RecordList> recordsIn(const QString& folder) {
    auto records = std::make_shared<RecordList>();
    for (const int year : years) {
        LocalYearFile file(QStringLiteral("%1/record-%2.tsv").arg(folder).arg(year));
        YearFileStream stream(*records);
        // readPiece returns false when the file is used up. The loop body is empty because the
        // stream collects the records.
        while (file.readPiece(stream)) {
        }
    }
    return records;
}

// Turns a day count into its civil year. It is used to list the years a reload reports.
qint64 yearOfDay(std::int64_t day) {
    std::int64_t year = 0;
    int month = 0;
    int dayOfMonth = 0;
    civilFromDays(day, year, month, dayOfMonth);
    return year;
}

template <typename T>
T resultOf(QFuture<T> future) {
    // A future of the ClickHouse source finishes only while the event loop runs.
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 60'000)) {
        throw std::runtime_error("no answer within a minute");
    }
    return future.result();
}

bool listed(const RunTableModel& model) {
    // Not busy and with a list present means the model has finished its latest listing. Waits up
    // to a minute.
    return QTest::qWaitFor([&] { return !model.isBusy() && model.list() != nullptr; }, 60'000);
}

// The first rows of a runs table as the copy and the export write them, once they are there.
// Every row is waited for: the rows come in pages, and a later page may arrive before the first.
QStringList firstRows(const RunTableModel& model, int rows) {
    // Asking for more rows than exist compares only the rows there are: 300 asked of 120 runs
    // gives 120 lines.
    rows = std::min(rows, model.rowCount());
    const auto cell = [&](int row, int column) {
        return model.data(model.index(row, column), RunTableModel::plainRole).toString();
    };
    const auto arrived = [&] {
        for (int row = 0; row < rows; ++row) {
            // An empty first cell marks a row whose page has not arrived yet.
            if (cell(row, 0).isEmpty())
                return false;
        }
        return true;
    };
    if (!QTest::qWaitFor(arrived, 60'000))
        return {QStringLiteral("the rows did not arrive")};
    QStringList lines;
    for (int row = 0; row < rows; ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << cell(row, column);
        // Cells are joined by tabs, so two tables compare as lists of lines.
        lines << cells.join(u'\t');
    }
    return lines;
}

} // namespace

class TestDashboardOnClickHouse : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { beginRootCase(); }
    void cleanup() { endRootCase(); }
    void loadsFromTheDatabaseWithoutYearFiles();
    void everyViewShowsTheFilesFigures_data();
    void everyViewShowsTheFilesFigures();
    void searchAndExportWorkOnTheDatabasesFigures();
    void reloadAsksTheDatabaseAfresh();
    void runsPageListsAndExportsTheDatabasesRuns();
    void failedConnectionShowsTheServersMessageAndRetry_data();
    void failedConnectionShowsTheServersMessageAndRetry();
    void screenshots();
    // Stops the server: last.
    void lostConnectionShowsAToastAndKeepsTheFigures();

private:
    // The database name goes in as a query parameter on the shared server address.
    QString urlOf(const QString& database) const {
        return m_server.url() + QStringLiteral("?database=") + database;
    }
    // Loads all year files into database. The caller checks the returned exit code and error
    // output.
    ProgramRun ingest(const QString& database) const {
        QStringList arguments{QStringLiteral("--clickhouse"), m_server.url(),
                              QStringLiteral("--database"), database};
        for (const int year : years) {
            arguments << QStringLiteral("%1/record-%2.tsv").arg(m_files).arg(year);
        }
        return runProgram(QStringLiteral(INGEST_PATH), arguments);
    }
    // The figures the records in memory give for what `app` shows now.
    ViewFigures memoryFiguresOf(const App& app) {
        // Asks the memory source about the request the view shows now, waiting up to a minute for
        // the answer.
        return resultOf(m_memory->count(app.view()->shownRequest()));
    }

    // Holds the server folder, the year files and the export targets. It is removed together with
    // the test object.
    QTemporaryDir m_dir;
    ClickHouseServerProcess m_server;
    QString m_files;
    std::unique_ptr<MemoryViewSource> m_memory;
};

void TestDashboardOnClickHouse::initTestCase() {
    QVERIFY(m_dir.isValid());
    // The server gets its own folder below the temporary one. failure() explains a launch that did
    // not work.
    QVERIFY2(m_server.launch(m_dir.path() + QStringLiteral("/server")),
             qPrintable(m_server.failure()));
    m_files = m_dir.path() + QStringLiteral("/files");
    QVERIFY(QDir().mkpath(m_files));
    for (const int year : years) {
        // recordsIn and ingest read record-<year>.tsv from this folder, so these files must carry
        // those names.
        writeYearFile(m_files, year, linesPerYear, std::uint32_t(year));
    }
    m_memory = std::make_unique<MemoryViewSource>(recordsIn(m_files));
    // Launching is not taken as ready; ingesting starts only once the server answers.
    QVERIFY2(m_server.waitUntilAnswering(), qPrintable(m_server.failure()));
    // Only "usage" is ingested here. "later" stays absent until the failed-connection case ingests
    // it.
    const ProgramRun run = ingest(QStringLiteral("usage"));
    QVERIFY2(run.exitCode == 0, run.err.constData());
}

void TestDashboardOnClickHouse::loadsFromTheDatabaseWithoutYearFiles() {
    App app(urlOf(QStringLiteral("usage")));
    QVERIFY(app.loading);
    // A database session shows one loading row, labelled ClickHouse.
    QCOMPARE(app.loading->rows().size(), 1);
    QCOMPARE(app.loading->rows().first()->label(), QStringLiteral("ClickHouse"));
    QVERIFY(app.loading->connectionLine()->isVisible());
    // The server as messages name it, and the database.
    QCOMPARE(app.loading->connectionLine()->text(),
             m_server.url().chopped(1) + QStringLiteral(" · usage"));
    QVERIFY(app.opened());
    QVERIFY(!app.loading);
    QVERIFY(app.dashboard->session()->usesClickHouse());
    // No records are held in memory; the figures come from queries.
    QCOMPARE(app.dashboard->session()->records()->size(), std::size_t(0));
    // A folder of year files cannot replace the database.
    QVERIFY(!app.dashboard->actions()->openFolder()->isEnabled());
    // The session refuses a folder of year files while it uses the database.
    QVERIFY(!app.dashboard->session()->useRecordsUrl(m_files));
    QVERIFY(app.dashboard->session()->loadedAt());
    // Every request went to the database; none asked for a year file.
    QVERIFY(!app.requests->isEmpty());
    for (const QString& url : *app.requests) {
        QVERIFY2(url.startsWith(m_server.url()), qPrintable(url));
        QVERIFY2(!url.contains(QStringLiteral("record-")), qPrintable(url));
    }
    QCOMPARE(app.view()->figures(), memoryFiguresOf(app));
    // The memory source's future is read with result() directly, without the event-loop wait that
    // resultOf adds.
    QCOMPARE(app.view()->figures().counts.total, qint64(m_memory->count({}).result().counts.total));
    QVERIFY(app.toasts().isEmpty());
}

void TestDashboardOnClickHouse::everyViewShowsTheFilesFigures_data() {
    using Step = std::function<void(DashboardViewModel&)>;
    // Each row holds one change applied to a freshly opened view.
    QTest::addColumn<Step>("step");
    // Builds a custom range from two civil dates, turned into day counts.
    const auto days = [](int y1, int m1, int d1, int y2, int m2, int d2) {
        return RangeSelection::customDays({daysFromCivil(y1, m1, d1), daysFromCivil(y2, m2, d2)});
    };
    QTest::newRow("a year, compared")
        << Step([=](DashboardViewModel& v) { v.setRange(days(2025, 1, 1, 2025, 12, 31)); });
    QTest::newRow("days across a year's end")
        << Step([=](DashboardViewModel& v) { v.setRange(days(2024, 12, 20, 2025, 1, 10)); });
    QTest::newRow("the last 30 days") << Step([](DashboardViewModel& v) {
        v.setRange({RangePreset::last30Days, {}});
    });
    QTest::newRow("a month's bar")
        << Step([](DashboardViewModel& v) { v.narrowToTimeKey(QStringLiteral("2025-03")); });
    QTest::newRow("a hostile application") << Step([](DashboardViewModel& v) {
        // The filter value holds a quote and SQL text. The case passes only if the database counts
        // it like any other value, as the memory source does.
        v.addFilter(Dimension::app, QStringLiteral("'; DROP TABLE runs; --"));
    });
    QTest::newRow("two systems") << Step([](DashboardViewModel& v) {
        // Two values of one dimension, one of them "unknown".
        v.addFilter(Dimension::os, QStringLiteral("Windows 11"));
        v.addFilter(Dimension::os, QStringLiteral("unknown"));
    });
    QTest::newRow("a user") << Step([](DashboardViewModel& v) {
        // Takes the second user of the current figures, so the data must list at least two users.
        v.selectUser(v.figures().counts.byDimension[Dimension::user].at(1).first);
    });
    QTest::newRow("the unknown user")
        << Step([](DashboardViewModel& v) { v.selectUser(QStringLiteral("unknown")); });
    QTest::newRow("application, system and days") << Step([=](DashboardViewModel& v) {
        // Takes the first listed application and system from the figures as they stand before the
        // range changes.
        const ViewCounts& all = v.figures().counts;
        v.setRange(days(2025, 6, 1, 2026, 2, 28));
        v.addFilter(Dimension::app, all.byDimension[Dimension::app].front().first);
        v.addFilter(Dimension::os, all.byDimension[Dimension::os].front().first);
    });
}

void TestDashboardOnClickHouse::everyViewShowsTheFilesFigures() {
    using Step = std::function<void(DashboardViewModel&)>;
    QFETCH(Step, step);
    App app(urlOf(QStringLiteral("usage")));
    QVERIFY(app.opened());
    // The step runs on an opened view; counted() then waits for the figures the step asked for.
    step(*app.view());
    QVERIFY(app.counted());
    QVERIFY(app.toasts().isEmpty());
    // The expected figures are computed for the request the view shows after the change.
    const ViewFigures expected = memoryFiguresOf(app);
    QCOMPARE(app.view()->figures(), expected);
}

void TestDashboardOnClickHouse::searchAndExportWorkOnTheDatabasesFigures() {
    App app(urlOf(QStringLiteral("usage")));
    QVERIFY(app.opened());
    // Filters to the second system listed in the current figures.
    app.view()->addFilter(Dimension::os,
                          app.view()->figures().counts.byDimension[Dimension::os].at(1).first);
    QVERIFY(app.counted());
    const ViewFigures expected = memoryFiguresOf(app);
    QCOMPARE(app.view()->figures(), expected);

    // The list holds the view's users; a query narrows it to those whose name holds it.
    QVERIFY(!expected.counts.byDimension[Dimension::user].empty());
    const QString user = expected.counts.byDimension[Dimension::user].front().first;
    UserList* list = app.page()->userList();
    // Typing the user's name narrows the list. settle lets the deferred rebuild run before the
    // rows are read.
    list->searchField()->setText(user);
    settle();
    QVERIFY(list->searchModel()->rowCount() >= 3);
    bool found = false;
    for (int row = 0; row < list->searchModel()->rowCount(); ++row) {
        // Accumulates over every row, because the match need not be the first.
        found =
            found ||
            list->searchModel()->index(row, 0).data(UserListModel::UserNameRole).toString() == user;
    }
    QVERIFY2(found, qPrintable(user));

    const QString path = m_dir.path() + QStringLiteral("/view.csv");
    // The picker answers the export with this path instead of asking.
    app.picker->answer = path;
    app.dashboard->actions()->exportCsv()->trigger();
    // The export writes asynchronously, so the file's existence is awaited for up to ten seconds.
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(path); }, 10'000));
    QFile csv(path);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // The file must equal viewCsv of the memory figures byte for byte.
    QCOMPARE(csv.readAll(), viewCsv(expected.counts));
}

void TestDashboardOnClickHouse::reloadAsksTheDatabaseAfresh() {
    App app(urlOf(QStringLiteral("usage")));
    QVERIFY(app.opened());
    // Kept to show that the reload replaced the source.
    const std::shared_ptr<ViewSource> first = app.view()->source();
    app.dashboard->actions()->reload()->trigger();
    // Waits until the reload job is no longer running, then until the new figures are counted.
    QVERIFY(QTest::qWaitFor(
        [&] { return !app.dashboard->session()->isRunning(SessionJob::reload); }, 60'000));
    QVERIFY(app.counted());
    QVERIFY(app.view()->source() != first);
    const qint64 total = m_memory->count({}).result().counts.total;
    const DayRange span = *m_memory->daySpan().result();
    QStringList spanYears;
    // Lists every year from the first to the last day of the data, so days in 2024 and in 2026
    // give "2024, 2025, 2026".
    for (qint64 year = yearOfDay(span.first); year <= yearOfDay(span.last); ++year) {
        spanYears << QString::number(year);
    }
    // There must be exactly one toast, naming those years and the total, with its severity as a
    // prefix.
    QCOMPARE(app.toasts(), QStringList{QStringLiteral("ErrorSeverity.ok: Reloaded years: %1 (%2 "
                                                      "records)")
                                           .arg(spanYears.join(QStringLiteral(", ")))
                                           .arg(total)});
    QCOMPARE(app.view()->figures(), memoryFiguresOf(app));
}

// The runs command lists the runs in view from the database, as the records in memory list
// them, in the order of a column clicked, and exports every one of them.
void TestDashboardOnClickHouse::runsPageListsAndExportsTheDatabasesRuns() {
    App app(urlOf(QStringLiteral("usage")));
    QVERIFY(app.opened());
    app.view()->addFilter(Dimension::os,
                          app.view()->figures().counts.byDimension[Dimension::os].at(1).first);
    QVERIFY(app.counted());
    app.dashboard->actions()->showRuns()->trigger();
    QPointer<RunsPage> runs = app.dashboard->runsOpener()->runsPage();
    QVERIFY(runs);
    RunTableModel* model = runs->model();
    // A second model on the memory records, with the view's filter, gives the expected rows.
    RunTableModel expected;
    expected.setView(std::make_shared<MemoryViewSource>(m_memory->records()), app.view()->filter());
    QVERIFY(listed(*model));
    QVERIFY(listed(expected));
    // The runs listed must equal the dashboard's total, and the memory model's count.
    QCOMPARE(model->runCount(), app.view()->figures().counts.total);
    QCOMPARE(model->runCount(), expected.runCount());
    QCOMPARE(firstRows(*model, 300), firstRows(expected, 300));

    const int userColumn = RunTableModel::columnOf({Dimension::user, false});
    // Both models are sorted the same way, then compared again once their listing is done.
    model->sort(userColumn, Qt::AscendingOrder);
    expected.sort(userColumn, Qt::AscendingOrder);
    QVERIFY(listed(*model));
    QVERIFY(listed(expected));
    QCOMPARE(model->order(), (RunOrder{Dimension::user, false}));
    QCOMPARE(firstRows(*model, 300), firstRows(expected, 300));

    const QString path = m_dir.path() + QStringLiteral("/runs.csv");
    app.picker->answer = path;
    runs->exportCsv();
    QVERIFY(QTest::qWaitFor([&] { return !runs->runningExport(); }, 60'000));
    // Either no toast was shown, or the last one names the written path.
    QVERIFY(app.toasts().isEmpty() || app.toasts().last().contains(path));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Fetches every expected run in one page and writes them with the same writer, so the exported
    // file must match byte for byte.
    const RunPage all = resultOf(expected.list()->rows(0, expected.runCount()));
    QByteArray csv = RunCsvWriter::header();
    RunCsvWriter().append(csv, all.runs);
    QCOMPARE(written.readAll(), csv);
}

void TestDashboardOnClickHouse::failedConnectionShowsTheServersMessageAndRetry_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("retryOpens");
    // "later" does not exist yet. The case then ingests it, so retry must open the dashboard.
    QTest::newRow("a database not ingested yet")
        << urlOf(QStringLiteral("later")) << QStringLiteral("Database later doesn't exist") << true;
    // Loopback port 1 is used as an address that nothing listens on.
    QTest::newRow("nothing listens")
        << QStringLiteral("http://127.0.0.1:1/")
        << QStringLiteral("ClickHouse at http://127.0.0.1:1: cannot connect") << false;
    // A host without a scheme, rejected as an address.
    QTest::newRow("no address") << QStringLiteral("clickhouse.example")
                                << QStringLiteral("is no ClickHouse address") << false;
}

void TestDashboardOnClickHouse::failedConnectionShowsTheServersMessageAndRetry() {
    QFETCH(QString, url);
    QFETCH(QString, message);
    QFETCH(bool, retryOpens);
    App app(url);
    QVERIFY(app.failedToLoad());
    QVERIFY2(app.loading->errorLine()->text().contains(message),
             qPrintable(app.loading->errorLine()->text()));
    QVERIFY(app.loading->retryButton()->isVisible());
    QVERIFY(app.loading->rows().first()->showsError());
    // Only the missing-database row can succeed on retry; the other rows stop after the error
    // checks.
    if (!retryOpens) {
        return;
    }
    // After this ingest, the retry finds the database.
    const ProgramRun run = ingest(QStringLiteral("later"));
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // Clicks the control inside the retry button, as a user would.
    QTest::mouseClick(app.loading->retryButton()->control(), Qt::LeftButton);
    QVERIFY(app.opened());
    QCOMPARE(app.view()->figures(), memoryFiguresOf(app));
}

// The dashboard and its runs page on the database, light and dark, in English and Dutch, to be
// looked at: written to the folder TALLYSCOPE_SHOTS names.
void TestDashboardOnClickHouse::screenshots() {
    const QString folder = qEnvironmentVariable("TALLYSCOPE_SHOTS");
    if (folder.isEmpty()) {
        // Without the folder there is nowhere to write, so the case is skipped.
        QSKIP("TALLYSCOPE_SHOTS is not set");
    }
    QVERIFY(QDir().mkpath(folder));
    for (const bool dark : {false, true}) {
        for (const QString& language : {QStringLiteral("en_US"), QStringLiteral("nl_NL")}) {
            App app(urlOf(QStringLiteral("usage")), language);
            if (dark) {
                // Dark mode is switched on before the dashboard opens, so both grabs of this round
                // are dark.
                app.root->darkMode.toggleMode();
            }
            QVERIFY(app.opened());
            QTest::qWait(400);
            // The page is left as a "%1" placeholder and filled below with dashboard or runs. A
            // dark Dutch round gives "<folder>/clickhouse-dashboard-dark-nl_NL.png".
            const QString name =
                QStringLiteral("%1/clickhouse-%2-%3-%4.png")
                    .arg(folder, QStringLiteral("%1"),
                         dark ? QStringLiteral("dark") : QStringLiteral("light"), language);
            QVERIFY(app.root->window.grab().save(name.arg(QStringLiteral("dashboard"))));
            app.dashboard->actions()->showRuns()->trigger();
            QPointer<RunsPage> runs = app.dashboard->runsOpener()->runsPage();
            QVERIFY(runs);
            QVERIFY(listed(*runs->model()));
            // A size of 40 means that 40 rows have arrived. Otherwise firstRows returns a one-line
            // message, or fewer rows.
            QCOMPARE(firstRows(*runs->model(), 40).size(), 40);
            settle();
            QTest::qWait(400);
            QVERIFY(app.root->window.grab().save(name.arg(QStringLiteral("runs"))));
        }
    }
}

void TestDashboardOnClickHouse::lostConnectionShowsAToastAndKeepsTheFigures() {
    App app(urlOf(QStringLiteral("usage")));
    QVERIFY(app.opened());
    const QStringList cards = cardTexts(*app.page()->summaryRow());
    const ViewFigures figures = app.view()->figures();
    // Stopping the shared server makes every later request fail, which is why this slot is last.
    m_server.stop();
    // A new range starts a count that cannot connect.
    app.view()->setRange({RangePreset::last7Days, {}});
    QVERIFY(app.counted());
    QVERIFY(QTest::qWaitFor([&] { return !app.toasts().isEmpty(); }, 10'000));
    const QStringList toasts = app.toasts();
    // Exactly one toast, for the failed count, naming the server address without its trailing
    // character.
    QCOMPARE(toasts.size(), 1);
    QVERIFY2(
        toasts.first().startsWith(
            QStringLiteral("ErrorSeverity.error: Failed to count the figures: ClickHouse at ") +
            m_server.url().chopped(1) + QStringLiteral(": cannot connect")),
        qPrintable(toasts.first()));
    // The figures and summary cards from before the failure stay shown.
    QCOMPARE(app.view()->figures(), figures);
    QCOMPARE(cardTexts(*app.page()->summaryRow()), cards);

    // A reload cannot connect either: its own toast, and the source stays.
    const std::shared_ptr<ViewSource> source = app.view()->source();
    app.dashboard->actions()->reload()->trigger();
    const QString reloadFailed =
        QStringLiteral("ErrorSeverity.error: Failed to reload data: ClickHouse at ");
    // Waits up to 30 seconds for a toast that starts with the reload failure; other toasts may be
    // shown too.
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QStringList shown = app.toasts();
            return std::any_of(shown.begin(), shown.end(), [&](const QString& toast) {
                return toast.startsWith(reloadFailed);
            });
        },
        30'000));
    // The failed reload keeps the previous source, and the figures stay as they were.
    QCOMPARE(app.view()->source(), source);
    QCOMPARE(app.view()->figures(), figures);
}

// QTEST_MAIN supplies main together with the application object, which the widgets and the
// deferred queue need.
QTEST_MAIN(TestDashboardOnClickHouse)
#include "tst_dashboard_on_clickhouse.moc"
