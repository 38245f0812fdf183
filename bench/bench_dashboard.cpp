// What the dashboard counts when the selection, the range or a filter changes, and when it
// takes over the records, over three years of three million records each.

#include "data/aggregates/dashboard_data.h"
#include "data/aggregates/day_range.h"
#include "data/aggregates/record_filter.h"
#include "data/records/timestamp.h"
#include "data/records/usage_record.h"
#include "screens/dashboard_records.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdint>
#include <random>
#include <vector>

using namespace tallyscope;

namespace {

constexpr std::size_t recordsPerYear = 3'000'000;
constexpr int firstYear = 2024;
constexpr int years = 3;

// Chronological records of a few dozen applications, five hundred users (some with stray
// spaces, some blank) and a handful of operating systems; early users run more.
RecordList makeRecords() {
    std::mt19937_64 random(7);
    StringPool& pool = StringPool::instance();
    std::vector<StringId> apps;
    for (int i = 0; i < 36; ++i) {
        apps.push_back(pool.intern(QStringLiteral("flutter_app_%1").arg(i)));
    }
    std::vector<StringId> users;
    for (int i = 0; i < 520; ++i) {
        const QString name = QStringLiteral("user%1").arg(i % 500);
        users.push_back(pool.intern(i < 500 ? name : QStringLiteral(" ") + name + u' '));
    }
    users.push_back(pool.intern(u"--"));
    std::vector<StringId> systems;
    for (const char16_t* os : {u"Windows 11", u"macOS 14", u"Ubuntu 22.04", u"", u"Debian 12"}) {
        systems.push_back(pool.intern(QStringView(os)));
    }
    RecordList records;
    records.reserve(recordsPerYear * years);
    const std::int64_t begin = daysFromCivil(firstYear, 1, 1) * Timestamp::microsPerDay;
    const std::int64_t end = daysFromCivil(firstYear + years, 1, 1) * Timestamp::microsPerDay;
    const std::int64_t step = (end - begin) / std::int64_t(recordsPerYear * years);
    for (std::size_t i = 0; i < recordsPerYear * years; ++i) {
        const std::uint64_t r = random();
        const auto pick = [&](const std::vector<StringId>& ids, int shift) {
            const std::uint64_t u = (r >> shift) & 0xFFFF;
            return ids[u * u * ids.size() >> 32];
        };
        records.emplace_back(Timestamp(begin + std::int64_t(i) * step, false), pick(apps, 0),
                             pick(users, 16), pick(systems, 32));
    }
    return records;
}

// Every figure the summary and the three charts show.
void countShown(const DashboardData& shown) {
    benchmark::DoNotOptimize(shown.records().size());
    benchmark::DoNotOptimize(shown.countByYear());
    benchmark::DoNotOptimize(shown.countByYearMonth());
    benchmark::DoNotOptimize(shown.topApps(9999));
    benchmark::DoNotOptimize(shown.topApps(15));
    benchmark::DoNotOptimize(shown.countByOs());
}

// Selecting a user and back to all users: the first counts the user's records afresh, the
// second shows the full data, which was counted when the records came.
void selectUserAndBack(benchmark::State& state) {
    DashboardRecords records(makeRecords());
    countShown(records.full());
    benchmark::DoNotOptimize(records.full().countByUser());
    const QString user = QStringLiteral("user%1").arg(state.range(0));
    for (auto _ : state) {
        records.select(user);
        countShown(records.shown());
        records.select(std::nullopt);
        countShown(records.shown());
    }
    state.counters["selected records"] =
        static_cast<double>(recordsOfUser(records.records(), user).size());
}
BENCHMARK(selectUserAndBack)->Arg(0)->Arg(250)->Unit(benchmark::kMillisecond)->UseRealTime();

// Taking over the loaded records: the index by day and the first (all-time) view.
void takeOverRecords(benchmark::State& state) {
    const RecordList loaded = makeRecords();
    for (auto _ : state) {
        state.PauseTiming();
        RecordList records = loaded;
        state.ResumeTiming();
        DashboardRecords taken(std::move(records));
        benchmark::DoNotOptimize(taken.view().total);
    }
}
BENCHMARK(takeOverRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new range or filter: the view counted again, with the previous period's totals.
void changeView(benchmark::State& state) {
    DashboardRecords records(makeRecords());
    const std::int64_t lastDay = daysFromCivil(firstYear + years, 1, 1) - 1;
    const DayRange month{lastDay - 29, lastDay};
    const DayRange year{lastDay - 364, lastDay};
    RecordFilter filter;
    filter.keys[Dimension::app] = {QStringLiteral("flutter_app_3")};
    for (auto _ : state) {
        records.setFilter(RecordFilter{month, {}, {}}, DayRange{month.first - 30, month.first - 1});
        records.setFilter(RecordFilter{year, {}, {}}, DayRange{year.first - 365, year.first - 1});
        records.setFilter(filter, std::nullopt);
        records.setFilter({}, std::nullopt);
    }
    state.counters["views"] = benchmark::Counter(4, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(changeView)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
