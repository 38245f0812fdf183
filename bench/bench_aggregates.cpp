// The five dashboard counts over ten million records held in memory.

#include "data/aggregates/dashboard_data.h"
#include "data/records/timestamp.h"
#include "data/records/usage_record.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

using namespace tallyscope;

namespace {

constexpr std::size_t recordCount = 10'000'000;

// Records like a few years of real year files: chronological, a few dozen
// applications, hundreds of users (some spelt with stray spaces, some absent), a
// handful of operating systems, every twentieth record in UTC.
RecordList makeRecords(bool shuffled) {
    std::mt19937_64 random(42);
    RecordTexts& texts = RecordTexts::instance();
    std::vector<StringId> apps;
    for (int i = 0; i < 36; ++i) {
        apps.push_back(texts.apps().intern(QStringLiteral("Application %1").arg(i)));
    }
    std::vector<StringId> users;
    for (int i = 0; i < 600; ++i) {
        const QString name = QStringLiteral("user%1").arg(i % 500);
        users.push_back(texts.users().intern(i < 500 ? name : QStringLiteral("  ") + name));
    }
    users.push_back(texts.users().intern(u""));
    users.push_back(texts.users().intern(u"--"));
    std::vector<StringId> systems;
    for (const char16_t* os : {u"Windows 11", u"Windows 10", u"macOS 14", u"macOS  14",
                               u"Ubuntu 22.04", u"", u"Debian 12"}) {
        systems.push_back(texts.oses().intern(QStringView(os)));
    }

    RecordList records;
    records.reserve(recordCount);
    const std::int64_t begin = daysFromCivil(2024, 1, 1) * Timestamp::microsPerDay;
    const std::int64_t end = daysFromCivil(2027, 1, 1) * Timestamp::microsPerDay;
    const std::int64_t step = (end - begin) / std::int64_t(recordCount);
    for (std::size_t i = 0; i < recordCount; ++i) {
        const std::uint64_t r = random();
        const auto pick = [&](const std::vector<StringId>& ids, int shift) {
            // Squaring a uniform draw favours the first entries, as real usage does.
            const std::uint64_t u = (r >> shift) & 0xFFFF;
            return ids[u * u * ids.size() >> 32];
        };
        records.emplace_back(Timestamp(begin + std::int64_t(i) * step, i % 20 == 0), pick(apps, 0),
                             pick(users, 16), pick(systems, 32));
    }
    if (shuffled) {
        std::shuffle(records.begin(), records.end(), random);
    }
    return records;
}

const RecordList& records(bool shuffled) {
    static const RecordList chronological = makeRecords(false);
    if (!shuffled) {
        return chronological;
    }
    static const RecordList mixed = makeRecords(true);
    return mixed;
}

void fiveCounts(benchmark::State& state) {
    const RecordList& list = records(state.range(0) != 0);
    for (auto _ : state) {
        // A fresh view each time: results are kept per instance.
        const DashboardData data(list);
        benchmark::DoNotOptimize(data.countByYear());
        benchmark::DoNotOptimize(data.countByYearMonth());
        benchmark::DoNotOptimize(data.topApps(9999));
        benchmark::DoNotOptimize(data.countByOs());
        benchmark::DoNotOptimize(data.countByUser());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(list.size()));
    state.counters["records"] = double(list.size());
    state.counters["bytes_per_record"] =
        double(list.capacity() * sizeof(UsageRecord)) / double(list.size());
}

} // namespace

BENCHMARK(fiveCounts)
    ->ArgName("shuffled")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

BENCHMARK_MAIN();
