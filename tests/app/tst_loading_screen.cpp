/*
 * Tests the loading screen that fetches each year's record file from 2024 through the clock's
 * year, shows one progress row per file, and swaps itself for the dashboard once every file is in.
 * An in-memory Server stands behind ProgressHttpClient, so a test can serve, fail or hold any year
 * and read back the order of requests. LoadingFixture builds the cache, loader factory, clocks and
 * optional remembered-folder callbacks, then creates the screen on a root navigator. Callers must
 * finish configuring the fixture in `prepare`, because loading may begin while the constructor is
 * still settling.
 */
#include "data/cache/record_file_cache.h"
#include "data/loader/http_client.h"
#include "data/loader/record_data_loader.h"
#include "data/records/timestamp.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_linear_progress_indicator.h"
#include "frame/components/display/orv_text.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/themes/orv_theme.h"
#include "frame/themes/orv_theme_holder.h"
#include "l10n/orv_tallyscope_text_delegate.h"
#include "screens/file_status.h"
#include "screens/file_status_row.h"
#include "screens/loading_screen.h"
#include "session/data_session.h"
#include "support/event_loop.h"
#include "support/provider_root.h"
#include "support/task_waiting.h"

#include "../data/fake_clock.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

#include <chrono>
#include <stdexcept>

using namespace tallyscope;
using namespace std::chrono_literals;

namespace {

// A records server in memory: serves the year files it holds in two halves (reporting each),
// fails the years marked failing, and keeps every request waiting while held.
struct Server {
    // Record file contents by year; a year missing here fails just as one listed in `failing`
    // does.
    QHash<int, QByteArray> files;
    QSet<int> failing;
    // Polled by getText, so setting it back to false lets every waiting request go on.
    bool held = false;
    // File names in the order they were asked for, recorded before any hold or failure, so a held
    // or failed request still counts.
    QStringList requests;
};

class ProgressHttpClient : public HttpClient {
public:
    explicit ProgressHttpClient(std::shared_ptr<Server> server)
        : m_server(std::move(server)) {}

    // The limits are ignored and only the URL's file name matters: the host in the session's URL
    // is never contacted.
    QCoro::Task<Utf8Text> getText(QUrl url, TransferLimits, ProgressCallback onProgress) override {
        // The coroutine keeps its own reference, so the Server stays alive across the sleeps even
        // if the client goes away while a request is suspended.
        const std::shared_ptr<Server> server = m_server;
        const QString name = url.fileName();
        server->requests << name;
        while (server->held) {
            co_await QCoro::sleepFor(5ms);
        }
        // The year is read from a fixed position after the 7-character prefix: "record-2025.tsv"
        // gives "2025". A name of another shape yields a number no test serves, so it fails below.
        const int year = name.mid(7, 4).toInt();
        if (server->failing.contains(year) || !server->files.contains(year)) {
            throw std::runtime_error("HTTP 503 for " + name.toStdString());
        }
        const QByteArray body = server->files.value(year);
        // Progress is reported at half and then at full size (integer halving, so 7 bytes report 3
        // and then 7), giving the screen an intermediate value before completion.
        onProgress(body.size() / 2, body.size());
        onProgress(body.size(), body.size());
        co_return Utf8Text::fromString(QString::fromUtf8(body));
    }

private:
    std::shared_ptr<Server> m_server;
};

// The cache expects an asynchronous folder lookup; this one completes at once with the path it was
// given.
QCoro::Task<QString> directory(QString path) {
    co_return path;
}

// Every line is one record in the given year, so serve(2024, 2026, 4) produces 3 × 4 = 12 records.
QByteArray yearFile(int year, int lines) {
    QByteArray text;
    for (int i = 0; i < lines; ++i) {
        text += QStringLiteral("%1-03-05 10:00:00\tapp%2\tx\tjdoe\ty\tmacOS\n")
                    .arg(year)
                    .arg(i)
                    .toUtf8();
    }
    return text;
}

// The dashboard the screen opened, and the session handed over to it.
struct Opened {
    QPointer<QWidget> page;
    std::unique_ptr<DataSession> session;

    // Only valid after openDashboard has stored a session; calling it earlier dereferences an
    // empty pointer.
    const RecordList& records() const { return *session->records(); }
};

// The screen on a root navigator under the application service, the frame's models, theme and
// texts, with a cache in a temporary folder and the server above as its loader's.
struct LoadingFixture {
    QTemporaryDir cacheDir;
    std::shared_ptr<Server> server = std::make_shared<Server>();
    // The rows are built from this clock's year, while the loader uses its own clock. That lets a
    // test change the year between building the rows and loading.
    std::shared_ptr<FakeClock> rowClock = std::make_shared<FakeClock>();
    std::shared_ptr<FakeClock> loaderClock = std::make_shared<FakeClock>();
    // Shared with each session and loader, so a test can compare the session's cache against this
    // instance.
    std::shared_ptr<RecordFileCache> cache;
    Opened opened;
    // A folder remembered from an earlier run, when `remembers`; forgetting it fails when
    // `forgetFails`.
    bool remembers = false;
    // What recordsUrl reports; forgetRecordsUrl clears it unless forgetFails is set.
    std::optional<QString> rememberedFolder;
    bool forgetFails = false;

    QPointer<OrvNavigator> navigator;
    QPointer<LoadingScreen> screen;
    std::optional<testing::ProviderRoot> root;

    // prepare sets up the server and the clocks before the screen is made: the load may start
    // while the constructor settles.
    explicit LoadingFixture(int year, const std::function<void(LoadingFixture&)>& prepare = {},
                            std::chrono::milliseconds startDelay = 0ms, QSize size = {1280, 960}) {
        // Both clocks get the year before prepare runs, so prepare can still move one of them.
        rowClock->year = year;
        loaderClock->year = year;
        if (prepare) {
            prepare(*this);
        }
        const QString path = cacheDir.path();
        // The lambda captures the path by value, not the fixture, and hands it to the cache as its
        // folder.
        cache = std::make_shared<RecordFileCache>([path] { return directory(path); }, rowClock);
        LoadingScreen::Settings settings{
            .makeSession =
                [this] {
                    // Every session gets the fixture's cache, a loader that shares it, and a
                    // client on the shared Server.
                    return std::make_unique<DataSession>(
                        cache, std::make_unique<RecordDataLoader>(
                                   cache, std::make_unique<ProgressHttpClient>(server), loaderClock,
                                   QStringLiteral("http://127.0.0.1:9")));
                },
            .clock = rowClock,
            .startDelay = startDelay,
            .openDashboard =
                [this](std::unique_ptr<DataSession> session) {
                    // The session passes into the fixture and a blank page stands in for the
                    // dashboard. `page` is a QPointer, so it becomes null if the navigator deletes
                    // that page.
                    opened.session = std::move(session);
                    opened.page = new QWidget;
                    opened.page->setObjectName(QStringLiteral("dashboard"));
                    return opened.page.data();
                },
        };
        // The two callbacks are installed only when remembers is set; otherwise the settings keep
        // whatever they already hold for them.
        if (remembers) {
            settings.recordsUrl = [this]() -> QCoro::Task<std::optional<QString>> {
                // QCoro moves from an lvalue that is co_returned: a copy keeps the member.
                std::optional<QString> folder = rememberedFolder;
                co_return folder;
            };
            settings.forgetRecordsUrl = [this]() -> QCoro::Task<> {
                // Throwing here leaves rememberedFolder set, which is how the gone-folder test
                // tells the two paths apart.
                if (forgetFails) {
                    throw std::runtime_error("the preferences are read-only");
                }
                rememberedFolder.reset();
                co_return;
            };
        }
        // The root is created last so the screen sees every setting and the server that prepare
        // configured.
        root.emplace(
            [this, settings](QWidget* context) {
                navigator = new OrvNavigator(context);
                screen = new LoadingScreen(settings);
                navigator->push(screen);
                return navigator.data();
            },
            testing::ProviderRoot::Options{.size = size,
                                           .texts = {std::make_shared<OrvTallyscopeTextDelegate>()},
                                           .application = true});
    }

    // Both ends are included: serve(2024, 2026) stores three files.
    void serve(int from, int to, int lines = 3) {
        for (int year = from; year <= to; ++year) {
            server->files.insert(year, yearFile(year, lines));
        }
    }

    // Reads the live screen, so it may only be called before the dashboard replaces it and
    // `screen` becomes null.
    QStringList statusTexts() const {
        QStringList texts;
        for (FileStatusRow* row : screen->rows()) {
            texts << row->statusText();
        }
        return texts;
    }
};

} // namespace

class TestLoadingScreen : public QObject {
    Q_OBJECT

private slots:
    // Progress is rounded to the nearest percent: 0.375 gives 38% and 0.374 gives 37%. A value of
    // 0.999 rounds to 100% yet still shows a percentage, because only values of 1 or more show the
    // check mark and negative values show the cross.
    void statusText_data() {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing yet") << 0.0 << QStringLiteral("0%");
        QTest::newRow("half rounds up") << 0.375 << QStringLiteral("38%");
        QTest::newRow("below half rounds down") << 0.374 << QStringLiteral("37%");
        QTest::newRow("almost done") << 0.999 << QStringLiteral("100%");
        QTest::newRow("done") << 1.0 << QStringLiteral("\u2713");
        QTest::newRow("past done") << 1.5 << QStringLiteral("\u2713");
        QTest::newRow("failed") << -1.0 << QStringLiteral("\u2717");
    }
    void statusText() {
        QFETCH(double, progress);
        QFETCH(QString, text);
        QCOMPARE(fileStatusText(progress), text);
    }

    // What a row shows for a progress: the bar (moving at 0) or "error", the status and its colour.
    void rowShowsProgress_data() {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("moving");
        QTest::addColumn<bool>("error");
        const QColor plain;
        QTest::newRow("start") << 0.0 << "0%" << plain << true << false;
        QTest::newRow("0.375") << 0.375 << "38%" << plain << false << false;
        QTest::newRow("0.999 is not done") << 0.999 << "100%" << plain << false << false;
        QTest::newRow("done") << 1.0 << "\u2713" << QColor(0x22C55E) << false << false;
        QTest::newRow("failed") << -1.0 << "\u2717" << QColor(0xEF4444) << false << true;
    }
    void rowShowsProgress() {
        QFETCH(double, progress);
        QFETCH(QString, status);
        QFETCH(QColor, color);
        QFETCH(bool, moving);
        QFETCH(bool, error);
        QWidget window;
        auto* row = new FileStatusRow(QStringLiteral("record-2025.tsv"), &window);
        window.show();
        // From another state, as a row goes through a load and a retry.
        row->setProgress(-1);
        row->setProgress(0.5);
        row->setProgress(progress);
        QCOMPARE(row->label(), QStringLiteral("record-2025.tsv"));
        QCOMPARE(row->statusText(), status);
        // A row without a colour maps to an invalid QColor, which compares equal to `plain`.
        QCOMPARE(row->statusColor().value_or(QColor()), color);
        QCOMPARE(row->showsError(), error);
        // The bar is hidden only in the error state; otherwise it is visible, moving only at 0.
        QCOMPARE(row->bar()->isVisibleTo(row), !error);
        if (!error) {
            QCOMPARE(row->bar()->isIndeterminate(), moving);
            QCOMPARE(row->bar()->isMoving(), moving);
        }
    }

    // The marks are the theme's status colours for marks, and follow a new theme.
    void rowMarksFollowTheTheme() {
        auto* content = new QWidget;
        auto* done = new FileStatusRow(QStringLiteral("record-2024.tsv"), content);
        auto* failed = new FileStatusRow(QStringLiteral("record-2025.tsv"), content);
        auto* layout = new QVBoxLayout(content);
        layout->addWidget(done);
        layout->addWidget(failed);
        // The holder supplies the theme to `content`; without it the rows would have no theme
        // colours to read.
        OrvProvider<OrvThemeHolder> holder(
            {.create = [](QWidget*) { return std::make_unique<OrvThemeHolder>(); }}, content);
        holder.show();
        done->setProgress(1);
        failed->setProgress(-1);
        testing::settle();
        QCOMPARE(done->statusColor(), std::optional<QColor>(QColor(0x22C55E)));
        QCOMPARE(failed->statusColor(), std::optional<QColor>(QColor(0xEF4444)));

        // A default theme with only the two mark colours replaced; applying it must recolour rows
        // that are already finished.
        OrvThemeData theme;
        theme.status.successMark = Qt::darkGreen;
        theme.status.dangerMark = Qt::darkRed;
        OrvTheme::apply(content, theme);
        testing::settle();
        QCOMPARE(done->statusColor(), std::optional<QColor>(QColor(Qt::darkGreen)));
        QCOMPARE(failed->statusColor(), std::optional<QColor>(QColor(Qt::darkRed)));
        done->setProgress(0.5);
        // A row in progress has no status colour at all, not a cleared one.
        QCOMPARE(done->statusColor(), std::nullopt);
    }

    void firstFrameShowsEveryRowAtItsStart() {
        LoadingFixture fixture(
            2026, [](LoadingFixture& f) { f.serve(2024, 2026); }, LoadingScreen::startDelay);
        QCOMPARE(fixture.screen->files().size(), 3);
        QStringList labels;
        for (FileStatusRow* row : fixture.screen->rows()) {
            labels << row->label();
            QVERIFY(row->bar()->isMoving());
            QVERIFY(row->isVisible());
        }
        QCOMPARE(labels, (QStringList{"record-2024.tsv", "record-2025.tsv", "record-2026.tsv"}));
        QCOMPARE(fixture.statusTexts(), (QStringList{"0%", "0%", "0%"}));
        QVERIFY(!fixture.screen->errorLine()->isVisible());
        QVERIFY(!fixture.screen->retryButton()->isVisible());
        // Nothing loads before the second has passed.
        QVERIFY(fixture.server->requests.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(fixture.opened.page, 5000);
        QCOMPARE(fixture.server->requests,
                 (QStringList{"record-2024.tsv", "record-2025.tsv", "record-2026.tsv"}));
    }

    void successReplacesTheScreenWithTheDashboard() {
        LoadingFixture fixture(2026, [](LoadingFixture& f) { f.serve(2024, 2026, 4); });
        QTRY_VERIFY_WITH_TIMEOUT(fixture.opened.page, 5000);
        testing::settle();
        QCOMPARE(fixture.navigator->depth(), 1);
        QCOMPARE(fixture.navigator->currentPage(), fixture.opened.page.data());
        // The screen is deleted when replaced; a depth of 1 shows the dashboard replaced it
        // instead of being pushed on top.
        QVERIFY(!fixture.screen);
        QCOMPARE(fixture.opened.session->cache(), fixture.cache);
        // Three served years of 4 lines each gives 12 records.
        QCOMPARE(fixture.opened.records().size(), std::size_t(12));
        QCOMPARE(fixture.opened.records().front().year(), 2024);
        QCOMPARE(fixture.opened.records().back().year(), 2026);
        // Ready to be counted.
        QVERIFY(fixture.opened.session->source());
        QCOMPARE(fixture.opened.session->staleCopies(), StaleCopies());
    }

    void yearFromAnOldCopyIsHandedOverAsStale() {
        // Seven days before the fake clock's now, in microseconds.
        const std::int64_t copied = FakeClock::defaultNow - 7 * Timestamp::microsPerDay;
        LoadingFixture fixture(2026, [copied](LoadingFixture& f) {
            f.serve(2024, 2026);
            f.server->failing = {2025};
            // The file is placed where the cache keeps 2025's copy, so the failed download can
            // fall back to it.
            const QString path = f.cacheDir.path() + u"/records_cache/record-2025.tsv"_qs;
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(yearFile(2025, 2));
            file.flush();
            // Only an open file takes a new time.
            QVERIFY(
                file.setFileTime(QDateTime::fromMSecsSinceEpoch(copied / 1000, QTimeZone::utc()),
                                 QFileDevice::FileModificationTime));
            file.close();
        });
        QTRY_VERIFY_WITH_TIMEOUT(fixture.opened.page, 5000);
        // 3 lines from 2024, the 2 cached lines of 2025 and 3 from 2026 make 8.
        QCOMPARE(fixture.opened.records().size(), std::size_t(8));
        QCOMPARE(fixture.opened.session->staleCopies(),
                 (StaleCopies{{2025, copied / 1000 * 1000}}));
    }

    void progressUpdatesRowsInPlace() {
        LoadingFixture fixture(2025, [](LoadingFixture& f) {
            f.serve(2024, 2025);
            f.server->held = true;
        });
        const QList<FileStatusRow*> rows = fixture.screen->rows();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.server->requests.size(), 1, 5000);
        QCOMPARE(fixture.statusTexts(), (QStringList{"0%", "0%"}));
        fixture.server->held = false;
        QTRY_VERIFY_WITH_TIMEOUT(fixture.opened.page, 5000);
        // If the screen is still up, its rows must be the same widgets as before loading; if it is
        // gone, the comparison falls back to the saved list.
        QCOMPARE(fixture.screen ? fixture.screen->rows() : rows, rows);
    }

    // Four years, 2024 to 2027, load in order; after 2026 fails, 2027 is never requested and stays
    // at 0% with a moving bar.
    void thirdOfFourFailsAndRetrySucceeds() {
        LoadingFixture fixture(2027, [](LoadingFixture& f) {
            f.serve(2024, 2027);
            f.server->failing = {2026};
        });
        QTRY_VERIFY_WITH_TIMEOUT(fixture.screen->errorText().has_value(), 5000);
        testing::settle();
        LoadingScreen& screen = *fixture.screen;
        const QList<FileStatusRow*> rows = screen.rows();
        QCOMPARE(fixture.statusTexts(), (QStringList{"\u2713", "\u2713", "\u2717", "0%"}));
        QVERIFY(!rows[1]->showsError());
        QVERIFY(rows[2]->showsError());
        QCOMPARE(rows[2]->statusColor(), std::optional<QColor>(QColor(0xEF4444)));
        QVERIFY(rows[3]->bar()->isMoving());
        QCOMPARE(*screen.errorText(),
                 QStringLiteral("record-2026.tsv: HTTP 503 for record-2026.tsv"));
        QVERIFY(screen.errorLine()->isVisible());
        QCOMPARE(screen.errorLine()->text(), *screen.errorText());
        // In the red of the failed file's mark.
        QCOMPARE(screen.errorLine()->palette().color(QPalette::WindowText), QColor(0xEF4444));
        QVERIFY(screen.retryButton()->isVisible());
        // Both the button and its inner control span the screen's content width.
        QCOMPARE(screen.retryButton()->width(), LoadingScreen::contentWidth);
        QCOMPARE(screen.retryButton()->control()->width(), LoadingScreen::contentWidth);
        QCOMPARE(fixture.server->requests.last(), QStringLiteral("record-2026.tsv"));
        QVERIFY(!fixture.opened.page);

        // The server is back, but holds the first request so the reset rows can be seen; without
        // cached copies that is 2024's.
        fixture.server->failing.clear();
        fixture.server->held = true;
        // With the cached copies gone, the retry has to request all four years from the server
        // again.
        QVERIFY(QDir(fixture.cacheDir.path()).removeRecursively());
        // Marks where the retry's requests begin, so the check below ignores the first attempt.
        const int requestsBefore = fixture.server->requests.size();
        screen.retryButton()->control()->click();
        // The reset happens as part of the click, before any event processing: the error is
        // cleared and every file is back at 0.
        QVERIFY(!screen.errorText());
        for (const FileStatus& file : screen.files()) {
            QCOMPARE(file.progress, 0.0);
        }
        testing::settle();
        QVERIFY(!screen.errorLine()->isVisible());
        QVERIFY(!screen.retryButton()->isVisible());
        QCOMPARE(fixture.statusTexts(), (QStringList{"0%", "0%", "0%", "0%"}));
        QCOMPARE(screen.rows(), rows);
        for (FileStatusRow* row : rows) {
            QVERIFY(!row->showsError());
            QVERIFY(row->bar()->isMoving());
        }
        fixture.server->held = false;
        QTRY_VERIFY_WITH_TIMEOUT(fixture.opened.page, 5000);
        QCOMPARE(fixture.server->requests.mid(requestsBefore),
                 (QStringList{"record-2024.tsv", "record-2025.tsv", "record-2026.tsv",
                              "record-2027.tsv"}));
        // Four years of 3 lines each gives 12 records.
        QCOMPARE(fixture.opened.records().size(), std::size_t(12));
    }

    // A remembered folder that is gone fails every start: the screen offers the records server,
    // which forgets the folder (or, when it cannot, still reads from the server this once).
    void goneFolderGivesWayToTheRecordsServer_data() {
        QTest::addColumn<bool>("forgetFails");
        QTest::newRow("forgotten") << false;
        QTest::newRow("cannot be forgotten") << true;
    }
    void goneFolderGivesWayToTheRecordsServer() {
        QFETCH(bool, forgetFails);
        QTemporaryDir gone;
        LoadingFixture fixture(2025, [&](LoadingFixture& f) {
            f.serve(2024, 2025);
            f.remembers = true;
            // A subfolder that was never created inside a fresh temporary folder, so reading it
            // fails.
            f.rememberedFolder = gone.path() + QStringLiteral("/years");
            f.forgetFails = forgetFails;
        });
        QTRY_VERIFY_WITH_TIMEOUT(fixture.screen->errorText().has_value(), 5000);
        testing::settle();
        LoadingScreen& screen = *fixture.screen;
        const QString noFolder = QStringLiteral("No such folder: ") + *fixture.rememberedFolder;
        QCOMPARE(screen.errorLine()->text(), noFolder);
        QVERIFY(screen.retryButton()->isVisible());
        QVERIFY(screen.serverButton()->isVisible());
        QCOMPARE(screen.serverButton()->width(), LoadingScreen::contentWidth);
        // The failure comes from the folder, before any server request is made.
        QVERIFY(fixture.server->requests.isEmpty());

        // Retrying reads the same folder and fails the same way.
        screen.retryButton()->control()->click();
        QTRY_VERIFY_WITH_TIMEOUT(screen.errorText().has_value(), 5000);
        testing::settle();
        QVERIFY(screen.serverButton()->isVisible());

        screen.serverButton()->control()->click();
        QVERIFY(!screen.errorText());
        testing::settle();
        QVERIFY(!screen.serverButton()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(fixture.opened.page, 5000);
        // After the switch the session reads from the loader's server URL, whether or not
        // forgetting succeeded.
        QCOMPARE(fixture.opened.session->recordsUrl(), QStringLiteral("http://127.0.0.1:9"));
        QCOMPARE(fixture.server->requests, (QStringList{"record-2024.tsv", "record-2025.tsv"}));
        QCOMPARE(fixture.opened.records().size(), std::size_t(6));
        // The folder is still remembered exactly when forgetting threw.
        QCOMPARE(fixture.rememberedFolder.has_value(), forgetFails);
    }

    // A failing server is no reason to offer the server.
    void serverFailureOffersOnlyTheRetry() {
        LoadingFixture fixture(2025, [](LoadingFixture& f) {
            f.serve(2024, 2025);
            f.server->failing = {2025};
            // Remembering is on but no folder is set, so loading goes to the server and its
            // failure is the server's own.
            f.remembers = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(fixture.screen->errorText().has_value(), 5000);
        testing::settle();
        QVERIFY(fixture.screen->retryButton()->isVisible());
        QVERIFY(!fixture.screen->serverButton()->isVisible());
    }

    void clockBefore2024ShowsNoRowsAndOpensAnEmptyDashboard() {
        // No year before 2024 is loaded, so a clock in 2023 yields no rows, no requests and an
        // empty record list.
        LoadingFixture fixture(2023, {}, LoadingScreen::startDelay);
        QVERIFY(fixture.screen->rows().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(fixture.opened.page, 5000);
        QVERIFY(fixture.opened.records().empty());
        QVERIFY(fixture.server->requests.isEmpty());
    }

    void yearWithoutRowIsIgnored() {
        // The year turned between making the rows and loading.
        LoadingFixture fixture(2024, [](LoadingFixture& f) {
            // The rows are built for 2024 alone while the loader loads 2024 and 2025: the extra
            // year has no row to update, yet its records are still handed over, 3 + 3 = 6.
            f.loaderClock->year = 2025;
            f.serve(2024, 2025);
        });
        QTRY_VERIFY_WITH_TIMEOUT(fixture.opened.page, 5000);
        QCOMPARE(fixture.opened.records().size(), std::size_t(6));
    }

    void failedYearWithoutRowStillShowsTheFailureLine() {
        LoadingFixture fixture(2024, [](LoadingFixture& f) {
            f.loaderClock->year = 2025;
            // 2025 is not served, so the year without a row fails; its error still reaches the
            // error line, while the single 2024 row shows done.
            f.serve(2024, 2024);
        });
        QTRY_VERIFY_WITH_TIMEOUT(fixture.screen->errorText().has_value(), 5000);
        testing::settle();
        QCOMPARE(fixture.statusTexts(), (QStringList{"\u2713"}));
        QVERIFY(fixture.screen->errorLine()->text().startsWith("record-2025.tsv: "));
        QVERIFY(fixture.screen->retryButton()->isVisible());
    }
};

QTEST_MAIN(TestLoadingScreen)
#include "tst_loading_screen.moc"
