// The runs behind a figure over year files of three million lines each (9 M records): the real
// runs page in an offscreen window below the application's provider tree, on the dashboard's
// in-memory source. Prints the time until the page shows the first rows of all runs, the time
// to sort them by another column and the longest event-loop stall meanwhile, the longest
// UI-thread stall while the scroll bar is dragged from top to bottom, the extra memory per run
// of each list, and how fast every run is exported to a file, each figure with a goal as a goal
// line (goal_line.h). Not a Google Benchmark: each step happens once, as a user would do it.
//
// usage: bench_runs DATA_DIR   (DATA_DIR holds record-2024.tsv and the years after it)

#include "app/app_root.h"
#include "bench_clock.h"
#include "data/records/year_file.h"
#include "data/view/memory_view_source.h"
#include "data/view/record_run_list.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/recording_key_value_store.h"
#include "goal_line.h"
#include "screens/runs_page.h"
#include "widgets/export/save_location_picker.h"
#include "widgets/runs/run_table_model.h"
#include "widgets/runs/run_table_view.h"
#include "widgets/runs/runs_export.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

using namespace tallyscope;
using namespace tallyscope::bench;

namespace {

constexpr int firstYear = 2024;
constexpr double openTargetMs = 100;
constexpr double sortTargetMs = 1000;
constexpr double stallTargetMs = 16;
constexpr double bytesPerRunTarget = 4;
constexpr double exportTargetRowsPerSecond = 2e6;
constexpr int dragSteps = 400;

double residentMb() {
    return double(statusKib("VmRSS:").value_or(0)) * 1024 / 1e6;
}

void report(const char* name, const char* what, double value, const char* unit, double target,
            Goal goal = Goal::atMost) {
    printGoal((std::string("runs.") + name).c_str(), value, unit, goal, target, what);
}

// The longest interval between two ticks of a 1 ms timer while it runs: how long the event
// loop was kept from the window at worst.
class GapMeter : public QObject {
public:
    GapMeter() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void start() {
        m_longest = 0;
        m_last.start();
        m_timer.start();
    }
    double stop() {
        tick();
        m_timer.stop();
        return m_longest;
    }

private:
    void tick() {
        m_longest = std::max(m_longest, msSince(m_last));
        m_last.start();
    }
    QTimer m_timer;
    QElapsedTimer m_last;
    double m_longest = 0;
};

struct Picker : SaveLocationPicker {
    QString path;
    std::optional<QString> pickSaveLocation(QWidget*, const QString&, const QString&,
                                            const QString&) override {
        return path;
    }
};

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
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
        std::fprintf(stderr, "usage: bench_runs DATA_DIR\n");
        return 2;
    }
    const QDir dataDir(QString::fromLocal8Bit(argv[1]));
    auto list = std::make_shared<RecordList>();
    QElapsedTimer timer;
    timer.start();
    int year = firstYear;
    for (; year == firstYear || dataDir.exists(yearFileName(year)); ++year) {
        QFile file(dataDir.filePath(yearFileName(year)));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "bench_runs: cannot read %s: %s\n", qPrintable(file.fileName()),
                         qPrintable(file.errorString()));
            return 1;
        }
        appendYearFileUtf8(file.readAll(), *list);
    }
    const auto runs = qint64(list->size());
    std::printf("== runs view: %lld records of %d..%d parsed in %.0f ms\n",
                static_cast<long long>(runs), firstYear, year - 1, msSince(timer));
    timer.restart();
    auto source = std::make_shared<MemoryViewSource>(std::move(list));
    std::printf("   the dashboard's index built in %.0f ms\n", msSince(timer));

    testing::RecordingKeyValueStore::install();
    QPointer<OrvNavigator> navigator;
    testing::AppRoot root(
        [&](QWidget* context) {
            navigator = new OrvNavigator(context);
            navigator->push(new QWidget);
            return navigator.data();
        },
        QSize(1280, 960));
    auto picker = std::make_shared<Picker>();

    // (a) Opening: the page made and pushed until its table has painted the first rows.
    const double before = residentMb();
    const double openCpu = threadCpuMs();
    timer.restart();
    auto* page = new RunsPage({.source = source, .filter = {}, .picker = picker});
    navigator->push(page);
    RunTableView* table = page->table();
    RunTableModel* model = page->model();
    if (!waitFor([&] { return model->list() && !model->isBusy(); }, 60000)) {
        std::fprintf(stderr, "bench_runs: the runs were not listed\n");
        return 1;
    }
    table->viewport()->repaint();
    const double openMs = msSince(timer);
    report("open", "(a) open the runs view of every run, first rows painted", openMs, "ms",
           openTargetMs);
    std::printf("       of which the UI thread's processor time: %.1f ms\n",
                threadCpuMs() - openCpu);
    std::printf("       %lld rows; the list borrows the index's order: %.1f MB more resident\n",
                static_cast<long long>(model->runCount()), residentMb() - before);

    // (c) Dragging the scroll bar from top to bottom, a frame per step, in time order and sorted.
    const auto drag = [&](const char* name, const char* what) {
        QScrollBar* bar = table->verticalScrollBar();
        double longest = 0;
        double longestCpu = 0;
        for (int step = 0; step <= dragSteps; ++step) {
            QElapsedTimer frame;
            frame.start();
            const double cpu = threadCpuMs();
            bar->setValue(int(qint64(bar->maximum()) * step / dragSteps));
            QCoreApplication::processEvents();
            table->viewport()->repaint();
            longest = std::max(longest, msSince(frame));
            longestCpu = std::max(longestCpu, threadCpuMs() - cpu);
        }
        report(name, what, longest, "ms", stallTargetMs);
        std::printf("       the longest step's UI-thread processor time: %.1f ms\n", longestCpu);
    };
    drag("drag_by_time", "(c) longest UI-thread step dragging the scroll bar (time)");

    // (b) Sorting by user: off the UI thread, the rows shown meanwhile in the old order.
    GapMeter gaps;
    const double beforeSort = residentMb();
    const double sortCpu = threadCpuMs();
    timer.restart();
    gaps.start();
    model->sort(3, Qt::AscendingOrder);
    if (!waitFor([&] { return !model->isBusy(); }, 60000)) {
        std::fprintf(stderr, "bench_runs: the sort did not end\n");
        return 1;
    }
    table->viewport()->repaint();
    const double sortMs = msSince(timer);
    const double sortGap = gaps.stop();
    report("sort_by_user", "(b) sort every run by user, first rows painted", sortMs, "ms",
           sortTargetMs);
    report("sort_gap", "(b) longest event-loop stall while sorting", sortGap, "ms", stallTargetMs);
    std::printf(
        "       the UI thread's processor time meanwhile: %.1f ms (the 1 ms timer included)\n",
        threadCpuMs() - sortCpu);
    const auto* sorted = dynamic_cast<const RecordRunList*>(model->list().get());
    const double listBytes =
        sorted != nullptr ? double(sorted->positions().ownedBytes()) / double(runs) : -1;
    report("list_bytes_per_run", "(d) extra memory per run, sorted by user: the list", listBytes,
           "bytes", bytesPerRunTarget);
    std::printf("       the process's resident memory grew by %.1f bytes per run\n",
                (residentMb() - beforeSort) * 1e6 / double(runs));
    drag("drag_by_user", "(c) longest UI-thread step dragging the scroll bar (user)");

    // (e) Exporting every run, sorted as shown, next to the data.
    QTemporaryDir folder(QDir::cleanPath(dataDir.absolutePath() + u"/../runs-export-XXXXXX"_qs));
    picker->path = folder.filePath(u"runs.csv"_qs);
    timer.restart();
    gaps.start();
    page->exportCsv();
    if (!waitFor([&] { return !page->runningExport(); }, 600000)) {
        std::fprintf(stderr, "bench_runs: the export did not end\n");
        return 1;
    }
    const double exportMs = msSince(timer);
    const double exportGap = gaps.stop();
    const qint64 bytes = QFileInfo(picker->path).size();
    report("export_rows_per_second", "(e) export every run to a file",
           double(runs) / (exportMs / 1e3), "rows/s", exportTargetRowsPerSecond, Goal::atLeast);
    std::printf("       %.0f ms, %.0f MB; longest event-loop stall meanwhile %.1f ms\n", exportMs,
                double(bytes) / 1e6, exportGap);
    QFile::remove(picker->path);
    return 0;
}
