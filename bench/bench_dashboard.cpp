// What the dashboard counts when the selection, the range or a filter changes, and when it
// takes over the records, over three years of three million records each: through the data
// session and the view model, each change until its figures are in.

#include "data/aggregates/day_range.h"
#include "data/aggregates/range_selection.h"
#include "data/cache/system_clock.h"
#include "data/records/string_pool.h"
#include "data/records/timestamp.h"
#include "data/records/usage_record.h"
#include "frame/recording_key_value_store.h"
#include "session/data_session.h"
#include "view/dashboard_view_model.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>

#include <cstdint>
#include <memory>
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
    RecordTexts& texts = RecordTexts::instance();
    std::vector<StringId> apps;
    for (int i = 0; i < 36; ++i) {
        apps.push_back(texts.apps().intern(QStringLiteral("flutter_app_%1").arg(i)));
    }
    std::vector<StringId> users;
    for (int i = 0; i < 520; ++i) {
        const QString name = QStringLiteral("user%1").arg(i % 500);
        users.push_back(texts.users().intern(i < 500 ? name : QStringLiteral(" ") + name + u' '));
    }
    users.push_back(texts.users().intern(u"--"));
    std::vector<StringId> systems;
    for (const char16_t* os : {u"Windows 11", u"macOS 14", u"Ubuntu 22.04", u"", u"Debian 12"}) {
        systems.push_back(texts.oses().intern(QStringView(os)));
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

// Runs the event loop, idle between events, until the view model has shown the figures of its
// latest change.
void waitForFigures(DashboardViewModel& view) {
    if (!view.isCounting()) {
        return;
    }
    QEventLoop loop;
    QObject::connect(&view, &DashboardViewModel::countsChanged, &loop, &QEventLoop::quit);
    QObject::connect(&view, &DashboardViewModel::failed, &loop, &QEventLoop::quit);
    loop.exec();
}

// A data session that holds the records, ready to be counted.
std::unique_ptr<DataSession> openSession(RecordList records) {
    auto session = std::make_unique<DataSession>();
    QEventLoop loop;
    QObject::connect(session.get(), &DataSession::finished, &loop, &QEventLoop::quit);
    QObject::connect(session.get(), &DataSession::failed, &loop, &QEventLoop::quit);
    session->open(std::move(records));
    loop.exec();
    return session;
}

// A view model over the session's records, with its first figures shown.
std::unique_ptr<DashboardViewModel> viewOf(const DataSession& session) {
    auto view = std::make_unique<DashboardViewModel>(std::make_shared<SystemClock>());
    view->setSource(session.source());
    waitForFigures(*view);
    return view;
}

// Selecting a user and back to all users, each until the view model has its figures.
void selectUserAndBack(benchmark::State& state) {
    const std::unique_ptr<DataSession> session = openSession(makeRecords());
    const std::unique_ptr<DashboardViewModel> view = viewOf(*session);
    const QString user = QStringLiteral("user%1").arg(state.range(0));
    qint64 selected = 0;
    for (auto _ : state) {
        view->selectUser(user);
        waitForFigures(*view);
        selected = view->figures().counts.total;
        view->selectUser(std::nullopt);
        waitForFigures(*view);
    }
    state.counters["selected records"] = static_cast<double>(selected);
}
BENCHMARK(selectUserAndBack)->Arg(0)->Arg(250)->Unit(benchmark::kMillisecond)->UseRealTime();

// Taking over the loaded records: made ready for counting on the pool (the index by day), and
// the first (all-time) view counted.
void takeOverRecords(benchmark::State& state) {
    const RecordList loaded = makeRecords();
    for (auto _ : state) {
        state.PauseTiming();
        RecordList records = loaded;
        state.ResumeTiming();
        const std::unique_ptr<DataSession> session = openSession(std::move(records));
        const std::unique_ptr<DashboardViewModel> view = viewOf(*session);
        benchmark::DoNotOptimize(view->figures().counts.total);
    }
}
BENCHMARK(takeOverRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new range or filter, each until the view model has its figures: the view counted again,
// with the previous period's totals while a range is set.
void changeView(benchmark::State& state) {
    const std::unique_ptr<DataSession> session = openSession(makeRecords());
    const std::unique_ptr<DashboardViewModel> view = viewOf(*session);
    const std::int64_t lastDay = daysFromCivil(firstYear + years, 1, 1) - 1;
    const RangeSelection month = RangeSelection::customDays({lastDay - 29, lastDay});
    const RangeSelection year = RangeSelection::customDays({lastDay - 364, lastDay});
    for (auto _ : state) {
        view->setRange(month);
        waitForFigures(*view);
        view->setRange(year);
        waitForFigures(*view);
        view->setRange({});
        view->addFilter(Dimension::app, QStringLiteral("flutter_app_3"));
        waitForFigures(*view);
        view->clearFilters();
        waitForFigures(*view);
    }
    state.counters["views"] = benchmark::Counter(4, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(changeView)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // The view model keeps the range in the preferences; here in memory.
    tallyscope::testing::RecordingKeyValueStore::install();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
