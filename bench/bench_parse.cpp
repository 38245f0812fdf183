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

// A year of runs as the records server writes them: increasing local times with
// microseconds, a few applications and systems, some thousand users.
const QByteArray& yearFileBytes() {
    static const QByteArray bytes = [] {
        constexpr std::array apps{"ExcelBridge", "WordSync", "Planner Pro", "ReportViewer",
                                  "DataGate",    "Mailer",   "Scheduler",   "Orbit Desktop"};
        constexpr std::array versions{"4.2.1", "4.3.0", "1.0.12", "2.7"};
        constexpr std::array systems{"Windows 11", "Windows 10",   "macOS 14.4",
                                     "macOS 15.1", "Ubuntu 24.04", ""};
        std::mt19937 random(2024);
        QByteArray out;
        out.reserve(lineCount * 64);
        const std::int64_t stepMicros = 365LL * 86'400'000'000LL / lineCount;
        std::int64_t micros = 0;
        for (int i = 0; i < lineCount; ++i) {
            micros += stepMicros / 2 + random() % stepMicros;
            const Timestamp::Civil c = Timestamp(1'735'689'600'000'000LL + micros, false).civil();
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
    }();
    return bytes;
}

void reportLines(benchmark::State& state, std::size_t records, qsizetype bytes) {
    if (records != lineCount) {
        state.SkipWithError("not every line became a record");
    }
    state.counters["lines/s"] =
        benchmark::Counter(lineCount, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

// Decoding the whole file first, then parsing the text (the path of cached text).
void BM_DecodeThenParse(benchmark::State& state) {
    const QByteArray& bytes = yearFileBytes();
    std::size_t records = 0;
    for (auto _ : state) {
        const RecordList list = parseYearFile(QString::fromUtf8(bytes));
        records = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    reportLines(state, records, bytes.size());
}
BENCHMARK(BM_DecodeThenParse)->Unit(benchmark::kMillisecond);

// Decoding and parsing piece by piece.
void BM_DecodeAndParseUtf8(benchmark::State& state) {
    const QByteArray& bytes = yearFileBytes();
    std::size_t records = 0;
    for (auto _ : state) {
        const RecordList list = parseYearFileUtf8(bytes);
        records = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    reportLines(state, records, bytes.size());
}
BENCHMARK(BM_DecodeAndParseUtf8)->Unit(benchmark::kMillisecond);

// The loader's path for a downloaded or cached file: the bytes are checked (valid, so kept
// without a copy) and parsed straight from UTF-8.
void BM_LenientThenParseUtf8(benchmark::State& state) {
    const QByteArray& bytes = yearFileBytes();
    std::size_t records = 0;
    for (auto _ : state) {
        const Utf8Text text = Utf8Text::lenient(bytes);
        const RecordList list = parseYearFileUtf8(text.bytes());
        records = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    reportLines(state, records, bytes.size());
}
BENCHMARK(BM_LenientThenParseUtf8)->Unit(benchmark::kMillisecond);

// The UTF-8 check alone, as done for every download and every cached copy.
void BM_CheckUtf8(benchmark::State& state) {
    const QByteArray& bytes = yearFileBytes();
    for (auto _ : state) {
        const std::optional<Utf8Text> text = Utf8Text::strict(bytes);
        benchmark::DoNotOptimize(text.has_value());
    }
    state.counters["lines/s"] =
        benchmark::Counter(lineCount, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes.size()) / 1e6,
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

void BM_Parse(benchmark::State& state) {
    const QString text = QString::fromUtf8(yearFileBytes());
    for (auto _ : state) {
        const RecordList list = parseYearFile(text);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["lines/s"] =
        benchmark::Counter(lineCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

// Not a speed: the counters report what one record costs in a parsed list.
void BM_RecordMemory(benchmark::State& state) {
    const QString text = QString::fromUtf8(yearFileBytes());
    RecordList list;
    for (auto _ : state) {
        list = parseYearFile(text);
    }
    state.counters["sizeof(UsageRecord)"] = sizeof(UsageRecord);
    state.counters["list bytes/record"] =
        static_cast<double>(list.capacity() * sizeof(UsageRecord)) /
        static_cast<double>(list.size());
    state.counters["pooled texts"] = static_cast<double>(StringPool::instance().size());
}
BENCHMARK(BM_RecordMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_YearAndMonth(benchmark::State& state) {
    const RecordList list = parseYearFile(QString::fromUtf8(yearFileBytes()));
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
