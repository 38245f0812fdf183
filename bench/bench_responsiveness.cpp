// How the window behaves with year files of three million lines each: the real loading screen
// reads them from a fresh disk cache and opens the real dashboard, in an offscreen window below
// the application's provider tree. Prints the longest stall of the event loop while the files
// load, while the dashboard takes the loading screen's place and while the current year reloads
// from a records server on loopback, the time until the dashboard shows its figures, the time a
// selection, a range change, an application filter, three letters typed into the user search and
// a language switch take until every figure is updated (with the longest stall meanwhile), and
// the peak memory per record, each as a goal line (goal_line.h). A stall is given twice: as the
// longest wall-clock gap between two turns of the event loop, and as the most processor time the
// window's thread spent between two turns, the stall a quiet machine would see. Not a Google
// Benchmark: each step happens once, as a user would do it.
//
// usage: bench_responsiveness DATA_DIR   (DATA_DIR holds record-2024.tsv .. the current year)

#include "app/app_root.h"
#include "bench_clock.h"
#include "data/aggregates/range_selection.h"
#include "data/cache/record_file_cache.h"
#include "data/cache/system_clock.h"
#include "data/loader/curl_http_client.h"
#include "data/loader/record_data_loader.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_linear_progress_indicator.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/recording_key_value_store.h"
#include "screens/dashboard_page.h"
#include "screens/dashboard_screen.h"
#include "screens/file_status.h"
#include "screens/loading_screen.h"
#include "session/data_session.h"
#include "support/records_server_process.h"
#include "view/dashboard_view_model.h"
#include "widgets/summary/stat_card.h"
#include "widgets/summary/summary_row.h"
#include "widgets/users/user_list.h"
#include "widgets/users/user_list_model.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include "goal_line.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using namespace tallyscope;
using namespace tallyscope::bench;
using namespace std::chrono_literals;

namespace {

// From a fresh cache the figures are there within a second, and while the files load and the
// dashboard takes over the window never misses more than one frame at 60 Hz.
constexpr double dashboardTargetMs = 1000;
constexpr double loadGapTargetMs = 16;
constexpr double updateTargetMs = 100;
constexpr double gapTargetMs = 100;
constexpr double bytesPerRecordTarget = 100;

// The longest interval between two ticks of a 10 ms timer while it runs: how long the event
// loop was kept from the window at worst. On a busy machine an interval also holds the time the
// thread waited for a core, so the meter also keeps the most CPU time the thread spent between
// two ticks: the stall its own work makes, as a quiet machine would see it.
class GapMeter : public QObject {
public:
    explicit GapMeter(QObject* parent = nullptr)
        : QObject(parent)
        , m_timer(new QTimer(this)) {
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(10);
        connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void start() {
        m_longest = 0;
        m_endedAt = 0;
        m_mostWork = 0;
        m_since.start();
        m_last.start();
        m_lastCpu = threadCpuMs();
        m_timer->start();
    }
    double stop() {
        tick();
        m_timer->stop();
        return m_longest;
    }
    // When the longest gap ended, from start().
    double endedAt() const { return m_endedAt; }
    // The most CPU time between two ticks.
    double mostWork() const { return m_mostWork; }

private:
    void tick() {
        const double gap = msSince(m_last);
        if (gap > m_longest) {
            m_longest = gap;
            m_endedAt = msSince(m_since);
        }
        const double cpu = threadCpuMs();
        m_mostWork = std::max(m_mostWork, cpu - m_lastCpu);
        m_lastCpu = cpu;
        m_last.start();
    }

    QTimer* m_timer;
    QElapsedTimer m_since;
    QElapsedTimer m_last;
    double m_longest = 0;
    double m_endedAt = 0;
    double m_lastCpu = 0;
    double m_mostWork = 0;
};

// Counts the frames painted of the loading screen's progress bars.
class PaintCounter : public QObject {
public:
    int frames = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<OrvLinearProgressIndicator*>(watched)) {
            ++frames;
        }
        return false;
    }
};

void report(const char* name, const char* what, double value, const char* unit, double target) {
    bench::printGoal((std::string("window.") + name).c_str(), value, unit, bench::Goal::atMost,
                     target, what);
}

QString summaryTotal(const DashboardScreen& screen) {
    const QList<StatCard*> cards = screen.page()->summaryRow()->cards();
    return cards.isEmpty() ? QString() : cards.first()->value();
}

// Puts a fresh copy (a hard link with the present time) of every year file into the cache
// folder; false names the file that failed.
bool placeInCache(const QString& dataDir, const QString& cacheDir, int lastYear) {
    QDir().mkpath(cacheDir);
    for (int year = LoadingScreen::firstYear; year <= lastYear; ++year) {
        const QString name = QStringLiteral("record-%1.tsv").arg(year);
        const QByteArray from = QFile::encodeName(dataDir + u'/' + name);
        const QByteArray to = QFile::encodeName(cacheDir + u'/' + name);
        if ((::link(from.constData(), to.constData()) != 0 &&
             !QFile::copy(QString::fromLocal8Bit(from), QString::fromLocal8Bit(to))) ||
            ::utimensat(AT_FDCWD, to.constData(), nullptr, 0) != 0) {
            std::fprintf(stderr, "bench_responsiveness: cannot place %s in the cache\n",
                         from.constData());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_responsiveness DATA_DIR\n");
        return 2;
    }
    const QString dataDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    auto clock = std::make_shared<SystemClock>();
    const int lastYear = clock->currentLocalYear();

    // Next to the data, so the year files can be linked rather than copied.
    QTemporaryDir support(QDir::cleanPath(dataDir + u"/../responsiveness-run-XXXXXX"_qs));
    if (!support.isValid() ||
        !placeInCache(dataDir, support.path() + u"/records_cache"_qs, lastYear)) {
        return 1;
    }
    testing::RecordsServerProcess server(QStringLiteral(RECORDS_SERVER_PATH));
    if (!server.start(dataDir)) {
        std::fprintf(stderr, "bench_responsiveness: records-server did not start\n");
        return 1;
    }
    testing::RecordingKeyValueStore::install();

    const QString base = support.path();
    auto cache = std::make_shared<RecordFileCache>(
        [base]() -> QCoro::Task<QString> { co_return base; }, clock);
    const QString baseUrl = server.baseUrl();
    QPointer<DashboardScreen> dashboard;
    QElapsedTimer sinceStart;
    double openedMs = 0;
    double allLoadedMs = 0;
    GapMeter gaps;
    double loadGap = 0;
    double loadWork = 0;
    double readyGap = 0;
    double readyWork = 0;
    double makeWork = 0; // processor time of making the dashboard's widgets
    LoadingScreen::Settings settings{
        .makeSession =
            [&] {
                return std::make_unique<DataSession>(
                    cache, std::make_unique<RecordDataLoader>(
                               cache, std::make_unique<CurlHttpClient>(), clock, baseUrl));
            },
        .clock = clock,
        .startDelay = 0ms,
        .openDashboard =
            [&](std::unique_ptr<DataSession> session) {
                openedMs = msSince(sinceStart);
                readyGap = gaps.stop();
                readyWork = gaps.mostWork();
                gaps.start();
                const double madeCpuStart = threadCpuMs();
                dashboard = new DashboardScreen(std::move(session));
                makeWork = threadCpuMs() - madeCpuStart;
                return dashboard.data();
            },
    };

    std::printf("== responsiveness: %d year files of %s, served from a fresh cache\n",
                lastYear - LoadingScreen::firstYear + 1, qPrintable(dataDir));
    PaintCounter paints;
    application.installEventFilter(&paints);
    sinceStart.start();
    std::optional<testing::AppRoot> root;
    QPointer<LoadingScreen> loading;
    // Making the window and its first frame is the start-up, not a stall while loading.
    root.emplace([&](QWidget* context) {
        auto* navigator = new OrvNavigator(context);
        loading = new LoadingScreen(settings);
        navigator->push(loading);
        return navigator;
    });
    const double windowMs = msSince(sinceStart);
    gaps.start();
    QMap<QString, double> yearDoneMs;
    // Shown with its figures: the dashboard is on screen and its summary holds the total.
    while (!dashboard || !dashboard->isVisible() || summaryTotal(*dashboard).isEmpty()) {
        if (msSince(sinceStart) > 600'000) {
            std::fprintf(stderr, "bench_responsiveness: no dashboard after ten minutes\n");
            return 1;
        }
        // Waits for the next event (the gap meter ticks every 10 ms) rather than spinning,
        // which would take a core from the work it waits for.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (loading) {
            for (const FileStatus& file : loading->files()) {
                if (file.progress >= 1 && !yearDoneMs.contains(file.label)) {
                    yearDoneMs.insert(file.label, msSince(sinceStart));
                }
            }
            // Every year is in: from here the records are made ready and the dashboard
            // takes over.
            if (allLoadedMs == 0 && yearDoneMs.size() == loading->files().size()) {
                allLoadedMs = msSince(sinceStart);
                loadGap = gaps.stop();
                loadWork = gaps.mostWork();
                gaps.start();
            }
        }
    }
    // settle() runs the scheduled rebuilds and chart updates too.
    testing::settle();
    const double shownMs = msSince(sinceStart);
    const double showGap = gaps.stop();
    application.removeEventFilter(&paints);
    DashboardViewModel& view = *dashboard->viewModel();
    DashboardPage& page = *dashboard->page();
    const auto records = qint64(dashboard->session()->records()->size());
    std::printf("   %lld records loaded; loading screen painted its bars %d times in %.0f ms "
                "(%.0f frames/s)\n",
                static_cast<long long>(records), paints.frames, openedMs,
                paints.frames * 1000.0 / std::max(openedMs, 1.0));
    report("load_gap", "(a) longest event-loop gap while the files load", loadGap, "ms",
           loadGapTargetMs);
    report("load_work", "(a) the most work between two turns of the event loop meanwhile", loadWork,
           "ms", loadGapTargetMs);
    report("figures_shown", "(b) start to the dashboard with its figures", shownMs, "ms",
           dashboardTargetMs);
    for (auto it = yearDoneMs.cbegin(); it != yearDoneMs.cend(); ++it) {
        std::printf("       %s loaded at %.0f ms\n", qPrintable(it.key()), it.value());
    }
    const double showWork = gaps.mostWork();
    report("hand_over_gap", "(g) longest event-loop gap while the dashboard takes over",
           std::max(readyGap, showGap), "ms", loadGapTargetMs);
    report("hand_over_work", "(g) the most work between two turns of the event loop meanwhile",
           std::max(readyWork, showWork), "ms", loadGapTargetMs);
    std::printf("       records ready for counting %.0f ms after the last year (longest gap "
                "%.1f ms, most work %.1f ms); the dashboard made and shown with its figures "
                "%.0f ms later (longest gap %.1f ms, most work %.1f ms)\n",
                openedMs - allLoadedMs, readyGap, readyWork, shownMs - openedMs, showGap, showWork);
    std::printf("       making the dashboard's widgets took %.1f ms of processor time\n", makeWork);
    std::printf("       of which the window and the loading screen's first frame: %.0f ms, "
                "until the dashboard was made: %.0f ms\n",
                windowMs, openedMs);

    // Times a change until every figure is updated, and until the window is drawn once more;
    // the counts run off the window's thread, so the event loop goes on meanwhile.
    const auto timeChange = [&](const char* name, const QString& what,
                                const std::function<void()>& change) {
        QElapsedTimer timer;
        timer.start();
        gaps.start();
        change();
        while (view.isCounting()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const double counted = msSince(timer);
        const double countingGap = gaps.stop();
        const double countingWork = gaps.mostWork();
        testing::settle();
        const double updated = msSince(timer);
        // Drawing the whole window once, as the next frame on screen would.
        root->window.grab();
        const double painted = msSince(timer);
        report(name, qPrintable(what), updated, "ms", updateTargetMs);
        std::printf("       counted in %.1f ms with the longest event-loop gap %.1f ms (most "
                    "work %.1f ms); painted: %.1f ms\n",
                    counted, countingGap, countingWork, painted);
    };
    const TextCounts users = page.userList()->model()->counts();
    const auto timeSelection = [&](const char* name, const QString& what,
                                   std::optional<QString> user) {
        timeChange(name, u"(c) select "_qs + what, [&] { view.selectUser(user); });
    };
    if (!users.empty()) {
        timeSelection("select_heaviest_user",
                      u"the heaviest user ("_qs + users.front().first + u", "_qs +
                          QString::number(users.front().second) + u" runs)"_qs,
                      users.front().first);
        timeSelection("select_light_user",
                      u"a light user ("_qs + users.back().first + u", "_qs +
                          QString::number(users.back().second) + u" runs)"_qs,
                      users.back().first);
        timeSelection("select_all_users", u"all users again"_qs, std::nullopt);
    }

    timeChange("range_last_30_days", u"(c) change the range to the last 30 days"_qs, [&] {
        view.setRange({RangePreset::last30Days, {}});
    });
    timeChange("range_all_time", u"(c) change the range back to all time"_qs,
               [&] { view.setRange({}); });
    if (!view.figures().counts.byDimension[Dimension::app].empty()) {
        const QString app = view.figures().counts.byDimension[Dimension::app].front().first;
        timeChange("filter_busiest_app",
                   u"(c) filter by the busiest application ("_qs + app + u")"_qs,
                   [&] { view.addFilter(Dimension::app, app); });
        timeChange("clear_filters", u"(c) clear the filters"_qs, [&] { view.clearFilters(); });
    }
    if (!users.empty()) {
        const QString letters = users.front().first.left(3);
        timeChange("type_user_search", u"(c) type \""_qs + letters + u"\" into the user search"_qs,
                   [&] {
                       // One letter at a time, as typed: the list is searched again after each.
                       for (const QChar letter : letters) {
                           page.userList()->searchField()->insert(QString(letter));
                           testing::settle();
                       }
                   });
        page.userList()->searchField()->clear();
        testing::settle();
    }

    for (const QString& language : {u"nl_NL"_qs, u"en_US"_qs}) {
        QElapsedTimer timer;
        timer.start();
        root->locale.setLocale(language);
        testing::settle();
        const double updated = msSince(timer);
        // Drawing the whole window once, as the next frame on screen would.
        root->window.grab();
        const double painted = msSince(timer);
        report(qPrintable(u"language_"_qs + language),
               qPrintable(u"(d) switch the language to "_qs + language), updated, "ms",
               updateTargetMs);
        std::printf("       and painted: %.1f ms\n", painted);
    }

    {
        QElapsedTimer timer;
        timer.start();
        gaps.start();
        page.reloadButton()->control()->click();
        while (dashboard->session()->isRunning(SessionJob::reload) || view.isCounting() ||
               timer.elapsed() < 10) {
            if (timer.elapsed() > 600'000) {
                std::fprintf(stderr, "bench_responsiveness: the reload did not end\n");
                return 1;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        testing::settle();
        const double reloadGap = gaps.stop();
        report("reload_gap", "(e) longest event-loop gap while the current year reloads", reloadGap,
               "ms", gapTargetMs);
        std::printf("       the reload took %.0f ms, the longest gap ended at %.0f ms; %lld "
                    "records after it\n",
                    msSince(timer), gaps.endedAt(),
                    static_cast<long long>(dashboard->session()->records()->size()));
    }

    const std::optional<long> peakKib = statusKib("VmHWM:");
    const std::optional<long> nowKib = statusKib("VmRSS:");
    if (peakKib && nowKib && records > 0) {
        report("peak_bytes_per_record", "(f) peak resident memory per loaded record",
               double(*peakKib) * 1024 / records, "bytes", bytesPerRecordTarget);
        std::printf("       peak %.0f MB, now %.0f MB, for %lld records\n",
                    double(*peakKib) * 1024 / 1e6, double(*nowKib) * 1024 / 1e6,
                    static_cast<long long>(records));
    }
    root.reset();
    return 0;
}
