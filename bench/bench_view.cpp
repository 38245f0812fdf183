// How fast the dashboard's view follows a change: year files of three million lines each are
// parsed as the loader parses them, a RecordIndex is built over all of them, and each view the
// screen can ask for is counted, as a range, a filter or a selected user changes. Prints the
// index's build time and its bytes beside the records (the month cells apart), the time of every
// count (the slowest and the median of a few runs, and the processor time the work takes), and
// the peak memory of the whole process per record, each as a goal line (goal_line.h). On a busy
// machine the processor time is the figure to read: the wall-clock time holds the waits for a
// core. Not a Google Benchmark:
// it needs its year files, and the figures are the ones a user waits for.
//
// usage: bench_view DATA_DIR   (DATA_DIR holds record-2024.tsv and the years after it)

#include "bench_clock.h"
#include "data/aggregates/day_range.h"
#include "data/aggregates/record_filter.h"
#include "data/aggregates/view_counts.h"
#include "data/records/timestamp.h"
#include "data/records/usage_record.h"
#include "data/records/year_file.h"
#include "data/view/memory_view_source.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "goal_line.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <time.h>

using namespace tallyscope;
using namespace tallyscope::bench;

namespace {

constexpr int firstYear = 2024;
constexpr int runs = 7;
// Every view within one frame at 60 Hz, most within half of one.
constexpr double countTargetMs = 16;
constexpr double medianTargetMs = 8;
// The index with its month cells is built once per load.
constexpr double buildTargetMs = 200;
constexpr double cellBytesTarget = 4;
constexpr double bytesPerRecordTarget = 100;

// Wall-clock and processor time of a few runs. The slowest wall-clock time is the figure a user
// meets, the median the usual one; the fastest processor time (of the whole process, both
// threads of a shared count) shows the work itself on a machine shared with others.
struct Timing {
    double slowestMs = 0;
    double medianMs = 0;
    double cpuMs = 0;
};

double processCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

Timing time(const std::function<void()>& work) {
    Timing timing;
    timing.cpuMs = std::numeric_limits<double>::max();
    std::vector<double> wall;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = processCpuMs();
        work();
        timing.cpuMs = std::min(timing.cpuMs, processCpuMs() - cpuStart);
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(wall.begin(), wall.end());
    timing.slowestMs = wall.back();
    timing.medianMs = wall[wall.size() / 2];
    return timing;
}

// "a user + last 90 days" as "a_user_last_90_days", a name for a goal line.
std::string nameOf(const char* what) {
    std::string name;
    for (const char* c = what; *c != 0; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += *c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
    return name;
}

void report(const std::string& name, const char* what, Timing timing, qint64 inView) {
    char text[160];
    std::snprintf(text, sizeof text, "%s: median %.1f ms, processor %.1f ms, %lld in view", what,
                  timing.medianMs, timing.cpuMs, static_cast<long long>(inView));
    bench::printGoal(("view." + name).c_str(), timing.slowestMs, "ms", bench::Goal::atMost,
                     countTargetMs, text);
}

struct Preset {
    const char* name;
    RangePreset preset;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_view DATA_DIR\n");
        return 2;
    }
    const QDir dataDir(QString::fromLocal8Bit(argv[1]));

    auto list = std::make_shared<RecordList>();
    RecordList& records = *list;
    QElapsedTimer timer;
    timer.start();
    int year = firstYear;
    for (; year == firstYear || dataDir.exists(yearFileName(year)); ++year) {
        QFile file(dataDir.filePath(yearFileName(year)));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "bench_view: cannot read %s: %s\n", qPrintable(file.fileName()),
                         qPrintable(file.errorString()));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        appendYearFileUtf8(bytes, records);
    }
    std::printf("   %lld records of %d..%d parsed in %.0f ms\n",
                static_cast<long long>(records.size()), firstYear, year - 1,
                double(timer.elapsed()));

    // Every figure comes through the dashboard's source: the index on the records in memory,
    // each count answered by the thread pool.
    timer.restart();
    const double buildCpuStart = processCpuMs();
    MemoryViewSource source(std::move(list));
    const double buildMs = double(timer.nsecsElapsed()) / 1e6;
    const double buildCpuMs = processCpuMs() - buildCpuStart;
    const double count = double(std::max<std::size_t>(records.size(), 1));
    char text[160];
    std::snprintf(text, sizeof text, "the index with its month cells built, processor %.1f ms",
                  buildCpuMs);
    bench::printGoal("view.index_built", buildMs, "ms", bench::Goal::atMost, buildTargetMs, text);
    const double cellBytes = double(source.index().cells().bytes()) / count;
    std::snprintf(text, sizeof text,
                  "%zu month cells beside the records; the whole index %.2f bytes a record",
                  source.index().cells().cellCount(), double(source.index().bytes()) / count);
    bench::printGoal("view.cell_bytes_per_record", cellBytes, "bytes", bench::Goal::atMost,
                     cellBytesTarget, text);
    const auto figuresOf = [&source](const RecordFilter& filter,
                                     std::optional<DayRange> previous = std::nullopt) {
        return source.count({filter, previous}).result();
    };

    // The most used app, os and named user, as a click on a chart or the list would pick them.
    const ViewCounts all = figuresOf({}).counts;
    const auto firstKey = [&all](Dimension dimension) {
        const TextCounts& counts = all.byDimension[dimension];
        return counts.empty() ? QString() : counts.front().first;
    };
    const QString app = firstKey(Dimension::app);
    const QString os = firstKey(Dimension::os);
    QString user;
    for (const auto& [key, runs] : all.byDimension[Dimension::user]) {
        if (key != u"unknown") {
            user = key;
            break;
        }
    }
    // Today inside the data, so that every preset has records to count.
    const std::optional<DayRange> span = source.daySpan().result();
    const std::int64_t today = std::min(localToday(QDateTime::currentMSecsSinceEpoch() * 1000),
                                        span ? span->last : daysFromCivil(year - 1, 12, 31));
    std::printf("   today %s; app \"%s\", os \"%s\", user \"%s\"\n", qPrintable(dayKey(today)),
                qPrintable(app), qPrintable(os), qPrintable(user));

    const auto filterOf = [](std::optional<DayRange> range, QStringList apps, QStringList oses,
                             std::optional<QString> selected) {
        RecordFilter filter;
        filter.range = range;
        filter.keys[Dimension::app] = std::move(apps);
        filter.keys[Dimension::os] = std::move(oses);
        filter.user = std::move(selected);
        return filter;
    };
    double worst = 0;
    double worstMedian = 0;
    std::vector<double> medians;
    const char* prefix = "";
    const auto timeCount = [&](const char* what, const RecordFilter& filter,
                               std::optional<DayRange> previous = std::nullopt) {
        ViewFigures figures;
        const Timing timing = time([&] { figures = figuresOf(filter, previous); });
        worst = std::max(worst, timing.slowestMs);
        worstMedian = std::max(worstMedian, timing.medianMs);
        medians.push_back(timing.medianMs);
        report(prefix + nameOf(what), what, timing, figures.counts.total);
    };

    std::printf("   a view's figures, the slowest of %d runs:\n", runs);
    timeCount("all time, unfiltered", {});
    const Preset presets[] = {
        {"last 7 days", RangePreset::last7Days},   {"last 30 days", RangePreset::last30Days},
        {"last 90 days", RangePreset::last90Days}, {"this month", RangePreset::thisMonth},
        {"last month", RangePreset::lastMonth},    {"this year", RangePreset::thisYear},
        {"last year", RangePreset::lastYear},      {"last 12 months", RangePreset::last12Months},
    };
    for (const Preset& p : presets) {
        timeCount(p.name, filterOf(presetRange(p.preset, today), {}, {}, {}));
    }
    const std::optional<DayRange> last90 = presetRange(RangePreset::last90Days, today);
    timeCount("an app", filterOf({}, {app}, {}, {}));
    timeCount("an os", filterOf({}, {}, {os}, {}));
    timeCount("app + os + last 90 days", filterOf(last90, {app}, {os}, {}));
    timeCount("a user", filterOf({}, {}, {}, user));
    timeCount("a user + last 90 days", filterOf(last90, {}, {}, user));
    timeCount("a user + an app", filterOf({}, {app}, {}, user));
    timeCount("a user + app + os", filterOf({}, {app}, {os}, user));
    timeCount("app + os", filterOf({}, {app}, {os}, {}));
    const std::optional<DayRange> thisYear = presetRange(RangePreset::thisYear, today);
    timeCount("os + this year", filterOf(thisYear, {}, {os}, {}));
    timeCount("user + last 12 months",
              filterOf(presetRange(RangePreset::last12Months, today), {}, {}, user));

    std::printf("   with the previous period's totals, as the dashboard asks, the slowest of %d "
                "runs:\n",
                runs);
    prefix = "previous.";
    for (const Preset& p : presets) {
        const std::optional<DayRange> range = presetRange(p.preset, today);
        timeCount(p.name, filterOf(range, {}, {}, {}), previousRange(p.preset, *range));
    }
    std::sort(medians.begin(), medians.end());
    bench::printGoal("view.slowest", worst, "ms", bench::Goal::atMost, countTargetMs,
                     "the slowest run of every view");
    bench::printGoal("view.highest_median", worstMedian, "ms", bench::Goal::atMost, medianTargetMs,
                     "the highest of the views' medians");
    bench::printGoal("view.median", medians.empty() ? 0 : medians[medians.size() / 2], "ms",
                     bench::Goal::atMost, medianTargetMs, "the median view");

    const std::optional<long> peakKib = statusKib("VmHWM:");
    const std::optional<long> nowKib = statusKib("VmRSS:");
    if (peakKib && nowKib && !records.empty()) {
        const double perRecord = double(*peakKib) * 1024 / double(records.size());
        std::snprintf(text, sizeof text,
                      "peak resident memory per record; peak %.0f MB, now %.0f MB",
                      double(*peakKib) * 1024 / 1e6, double(*nowKib) * 1024 / 1e6);
        bench::printGoal("view.peak_bytes_per_record", perRecord, "bytes", bench::Goal::below,
                         bytesPerRecordTarget, text);
    }
    return 0;
}
