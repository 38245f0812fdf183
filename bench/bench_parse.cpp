// Throughput of turning year-file bytes into records, and the memory a record costs.

#include "data/records/usage_record.h"
#include "data/records/utf8_text.h"
#include "data/records/year_file.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <optional>
#include <random>

using namespace tallyscope;

namespace {

constexpr int lineCount = 1'000'000;
constexpr int loaderYearLines = 3'000'000;

// A year of runs as the records server writes them: increasing local times with
// microseconds, a few applications and systems, some thousand users.
QByteArray makeYearFile(int year, int lines) {
    constexpr std::array apps{"ExcelBridge", "WordSync", "Planner Pro", "ReportViewer",
                              "DataGate",    "Mailer",   "Scheduler",   "Orbit Desktop"};
    constexpr std::array versions{"4.2.1", "4.3.0", "1.0.12", "2.7"};
    constexpr std::array systems{"Windows 11", "Windows 10",   "macOS 14.4",
                                 "macOS 15.1", "Ubuntu 24.04", ""};
    std::mt19937 random(year);
    QByteArray out;
    out.reserve(qsizetype(lines) * 64);
    const std::int64_t start = daysFromCivil(year, 1, 1) * Timestamp::microsPerDay;
    const std::int64_t stepMicros = 365LL * Timestamp::microsPerDay / lines;
    std::int64_t micros = 0;
    for (int i = 0; i < lines; ++i) {
        micros += stepMicros / 2 + random() % stepMicros;
        const Timestamp::Civil c = Timestamp(start + micros, false).civil();
        const unsigned user = random() % 5000;
        char line[160];
        const int length = std::snprintf(
            line, sizeof line, "%04lld-%02d-%02d %02d:%02d:%02d.%06d\t%s\t%s\t%s%u\tx\t%s\n",
            static_cast<long long>(c.year), c.month, c.day, c.hour, c.minute, c.second,
            c.microsecond, apps[random() % apps.size()], versions[random() % versions.size()],
            user % 7 == 0 ? "j.de.vries" : "user", user, systems[random() % systems.size()]);
        out.append(line, length);
    }
    return out;
}

const QByteArray& yearFileBytes() {
    static const QByteArray bytes = makeYearFile(2025, lineCount);
    return bytes;
}

void reportLines(benchmark::State& state, std::size_t records, qsizetype bytes, int lines) {
    if (records != std::size_t(lines)) {
        state.SkipWithError("not every line became a record");
    }
    state.counters["lines/s"] =
        benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

// The byte path on one core: the figure to compare with other tools' single-threaded speed.
void BM_ParseBytesOneCore(benchmark::State& state) {
    const QByteArray& bytes = yearFileBytes();
    std::size_t records = 0;
    for (auto _ : state) {
        const RecordList list = parseYearFileUtf8(bytes, 1);
        records = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    reportLines(state, records, bytes.size(), lineCount);
}
BENCHMARK(BM_ParseBytesOneCore)->Unit(benchmark::kMillisecond);

// The byte path as the loader calls it: one piece per core; wall-clock time, and the CPU
// time of all threads.
void BM_ParseBytesAllCores(benchmark::State& state) {
    const QByteArray& bytes = yearFileBytes();
    std::size_t records = 0;
    for (auto _ : state) {
        const RecordList list = parseYearFileUtf8(bytes);
        records = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    reportLines(state, records, bytes.size(), lineCount);
}
BENCHMARK(BM_ParseBytesAllCores)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The loader's parse of a cold start from the cache: three years of three million lines,
// each parsed on every core onto the one list the dashboard gets, as RecordDataLoader does
// once the cache has read and checked the year (BM_CheckUtf8 times the check); wall-clock
// time.
void BM_LoaderParseThreeYears(benchmark::State& state) {
    static const std::array<QByteArray, 3> years{makeYearFile(2024, loaderYearLines),
                                                 makeYearFile(2025, loaderYearLines),
                                                 makeYearFile(2026, loaderYearLines)};
    std::size_t records = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        RecordList all;
        for (const QByteArray& year : years) {
            appendYearFileUtf8(year, all);
        }
        records = all.size();
        benchmark::DoNotOptimize(all.data());
    }
    for (const QByteArray& year : years) {
        bytes += year.size();
    }
    reportLines(state, records, bytes, 3 * loaderYearLines);
}
BENCHMARK(BM_LoaderParseThreeYears)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Decoding the whole file first, then parsing the text (the path of text in memory).
void BM_DecodeThenParse(benchmark::State& state) {
    const QByteArray& bytes = yearFileBytes();
    std::size_t records = 0;
    for (auto _ : state) {
        const RecordList list = parseYearFile(QString::fromUtf8(bytes));
        records = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    reportLines(state, records, bytes.size(), lineCount);
}
BENCHMARK(BM_DecodeThenParse)->Unit(benchmark::kMillisecond);

// The UTF-8 check alone, as done for every download and every cached copy.
void BM_CheckUtf8(benchmark::State& state) {
    const QByteArray& bytes = yearFileBytes();
    for (auto _ : state) {
        const std::optional<Utf8Text> text = Utf8Text::strict(bytes);
        benchmark::DoNotOptimize(text.has_value());
    }
    state.counters["lines/s"] =
        benchmark::Counter(lineCount, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(yearFileBytes().size()) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CheckUtf8)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
    const QByteArray& bytes = yearFileBytes();
    for (auto _ : state) {
        const QString text = QString::fromUtf8(bytes);
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["lines/s"] =
        benchmark::Counter(lineCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

void BM_ParseText(benchmark::State& state) {
    const QString text = QString::fromUtf8(yearFileBytes());
    for (auto _ : state) {
        const RecordList list = parseYearFile(text);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["lines/s"] =
        benchmark::Counter(lineCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseText)->Unit(benchmark::kMillisecond);

// Not a speed: the counters report what one record costs in a parsed list.
void BM_RecordMemory(benchmark::State& state) {
    RecordList list;
    for (auto _ : state) {
        list = parseYearFileUtf8(yearFileBytes());
    }
    state.counters["sizeof(UsageRecord)"] = sizeof(UsageRecord);
    state.counters["list bytes/record"] =
        static_cast<double>(list.capacity() * sizeof(UsageRecord)) /
        static_cast<double>(list.size());
    state.counters["pooled user names"] =
        static_cast<double>(RecordTexts::instance().users().size());
}
BENCHMARK(BM_RecordMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_YearAndMonth(benchmark::State& state) {
    const RecordList list = parseYearFileUtf8(yearFileBytes());
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const UsageRecord& r : list) {
            sum += r.year() * 12 + r.timestamp().month();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(list.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_YearAndMonth)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
