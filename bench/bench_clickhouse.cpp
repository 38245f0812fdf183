// The dashboard's views through ClickHouse: every figure of each view (all time; a year; 30
// days; one application; one OS; one user; application, OS and 90 days), counted by the
// ClickHouse view source over a database that tallyscope-ingest filled from year files and
// over one of many more runs generated inside ClickHouse, beside the in-memory source over the
// same year files. Prints the median of a few runs of each whole view, and the slowest view of
// each database as a goal line (goal_line.h). Not a Google Benchmark:
// it needs its servers and files (bench/run.sh makes them).
//
// usage: bench_clickhouse generate URL DATABASE RUNS
//            fills DATABASE with RUNS runs of 2024 up to today spread as the sample data's,
//            unless it holds them already
//        bench_clickhouse views DATA_DIR URL DATABASE [DATABASE...]
//            DATA_DIR holds the year files of the first DATABASE

#include "data/aggregates/day_range.h"
#include "data/cache/local_year_file.h"
#include "data/clickhouse/clickhouse_exception.h"
#include "data/clickhouse/clickhouse_view_source.h"
#include "data/clickhouse/row_binary_reader.h"
#include "data/clickhouse/sql_text.h"
#include "data/clickhouse/year_ingest.h"
#include "data/loader/curl_http_client.h"
#include "data/records/year_file_stream.h"
#include "data/view/memory_view_source.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>

#include "goal_line.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace tallyscope;

namespace {

constexpr int runsPerView = 5;

template <typename T>
T resultOf(QFuture<T> future) {
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return future.result();
}

// Runs a task to its end in the event loop; its failure is thrown here.
template <typename T>
T finish(QCoro::Task<T> task) {
    std::exception_ptr failure;
    std::optional<T> value;
    bool done = false;
    [&]() -> QCoro::Task<> {
        try {
            value.emplace(co_await task);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    }();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*value);
}

void finish(QCoro::Task<> task) {
    finish([](QCoro::Task<> work) -> QCoro::Task<bool> {
        co_await work;
        co_return true;
    }(std::move(task)));
}

QByteArray run(const ClickHouseClient& client, const QByteArray& sql) {
    return finish(client.query(sql));
}

const char* const appNames =
    "['ExcelBridge', 'Orvane Planner', 'Quarnel Studio', 'Tallyscope', 'Ledger Sync', 'Invoice "
    "Mate', 'Rostra', 'Fieldbook', 'PayRun Pro', 'DocuMerge', 'Timesheet Plus', 'Stock Keeper', "
    "'Route Planner', 'Quote Builder', 'Label Printer', 'Archive Viewer', 'Report Designer', "
    "'Budget Tracker', 'Contract Desk', 'Asset Register', 'Mail Merge Studio', 'Data Cleaner', "
    "'Form Filler', 'Scan Station', 'Batch Renamer', 'Price Lister', 'Shift Planner', 'Travel "
    "Claims', 'Audit Trail', 'Bank Import', 'VAT Return', 'Project Hours', 'Order Desk', "
    "'Customer Cards', 'Print Queue', 'Licence Manager']";
// Fifteen systems and their shares of the users, in hundredths.
const char* const osNames =
    "['Windows 11', 'Windows 10', 'macOS 14', 'macOS 13', 'macOS 15', 'Ubuntu 22.04', 'Ubuntu "
    "24.04', 'Debian 12', 'Fedora 40', 'Windows Server 2022', 'Windows Server 2019', 'Rocky "
    "Linux 9', 'ChromeOS', 'Windows 8.1', 'macOS 12']";
const char* const osShares = "[38, 26, 9, 5, 4, 5, 3, 2, 1, 2, 1, 1, 1, 1, 1]";
// The share of the runs that start in each hour of the day, as in the sample data.
constexpr int hourWeights[24] = {0, 0,  0,  0,  0,  0, 1, 4, 12, 16, 16, 14,
                                 8, 12, 15, 14, 12, 6, 3, 2, 2,  1,  1,  0};
constexpr int appCount = 70;
constexpr int userCount = 20'000; // and four without a name of their own

QByteArray dayWeight(const QByteArray& day) {
    const QByteArray date = "toDate(" + day + ")";
    return "multiIf(toDayOfWeek(" + date + ") = 7, 70, toDayOfWeek(" + date +
           ") = 6, 120, 1000) * if((toMonth(" + date + ") = 7 AND toDayOfMonth(" + date +
           ") >= 15) OR toMonth(" + date + ") = 8, 0.6, 1) * multiIf(toMonth(" + date +
           ") = 12 AND toDayOfMonth(" + date + ") >= 24, 0.2, toMonth(" + date +
           ") = 12 AND toDayOfMonth(" + date + ") >= 20, 0.7, toMonth(" + date +
           ") = 1 AND toDayOfMonth(" + date + ") = 1, 0.1, 1) * pow(4 / 3, toYear(" + date +
           ") - 2024) * (0.85 + (sipHash64(" + day + ") % 301) / 1000)";
}

// Runs of 2024 up to today as the sample data spreads them: more on weekdays and in office
// hours, fewer in summer and at Christmas, a third more each year; applications by a Zipf
// law, users with a long tail, each user on a system of their own (a third of the runs
// without one, a sixth on "Windows 11"). The roll-ups are made from the runs as an ingest
// would make them; each year is one finished ingest.
void generate(const ClickHouseClient& client, qint64 runs) {
    finish(prepareDatabase(IngestTarget{client, {}, {}}));
    const QByteArray count =
        run(client, "SELECT toUInt64(sum(runs)) FROM ingests FORMAT RowBinary");
    if (RowBinaryReader(count).readUInt64() == std::uint64_t(runs)) {
        std::printf("   %s holds its %lld runs already\n", qPrintable(client.endpoint().database),
                    static_cast<long long>(runs));
        return;
    }
    TransferLimits limits;
    limits.stallTimeout = std::chrono::hours(1);
    limits.lowSpeedTime = std::chrono::milliseconds(0);
    const ClickHouseClient slow = client.withLimits(limits);
    QElapsedTimer took;
    took.start();
    const QDate today = QDate::currentDate();
    const std::int64_t first = daysFromCivil(2024, 1, 1);
    const std::int64_t last = daysFromCivil(today.year(), today.month(), today.day());
    for (const char* table : {"runs", "runs_by_day", "runs_by_user_month", "runs_by_year",
                              "runs_by_year_app", "names", "ingests"})
        run(slow, "TRUNCATE TABLE " + QByteArray(table));
    run(slow, "DROP TABLE IF EXISTS bench_keys");
    run(slow, "CREATE TABLE bench_keys (dimension String, rank UInt32, name String, id UInt64, "
              "os UInt32, utc UInt8) ENGINE = Memory");
    run(slow, "INSERT INTO bench_keys SELECT 'app', toUInt32(number), name, "
              "reinterpretAsUInt64(SHA256(name)), 0, 0 FROM (SELECT number, if(number < 36, "
              "arrayElement(" +
                  QByteArray(appNames) +
                  ", number + 1), concat('App ', toString(number + 1))) AS name FROM numbers(" +
                  QByteArray::number(appCount) + "))");
    run(slow, "INSERT INTO bench_keys SELECT 'os', toUInt32(number), name, "
              "reinterpretAsUInt64(SHA256(name)), 0, 0 FROM (SELECT number, if(number < 15, "
              "arrayElement(" +
                  QByteArray(osNames) + ", number + 1), 'unknown') AS name FROM numbers(16))");
    run(slow, "INSERT INTO bench_keys SELECT 'user', toUInt32(number), name, "
              "reinterpretAsUInt64(SHA256(name)), toUInt32(arrayFirstIndex(x -> x > "
              "sipHash64(name, 1) % 100, arrayCumSum(" +
                  QByteArray(osShares) +
                  ")) - 1), sipHash64(name) % 10 = 0 FROM (SELECT number, if(number < 4, "
                  "arrayElement(['unknown', 'admin', 'Administrator', 'test'], number + 1), "
                  "concat('user ', substring(toString(100000 + number - 3), 2))) AS name FROM "
                  "numbers(" +
                  QByteArray::number(userCount + 4) + "))");
    run(slow, "INSERT INTO names (dimension, id, name) SELECT dimension, id, name FROM bench_keys");
    // The generated users are written as they are counted.
    run(slow, "INSERT INTO names (dimension, id, name) SELECT 'user_text', id, name FROM "
              "bench_keys WHERE dimension = 'user'");

    const QByteArray days = "(SELECT toInt32(" + QByteArray::number(first) +
                            " + number) AS d FROM numbers(" + QByteArray::number(last - first + 1) +
                            "))";
    const QByteArray total = "(SELECT sum(" + dayWeight("d") + ") FROM " + days + ")";
    QByteArray hours;
    for (int hour = 0; hour < 24; ++hour) {
        for (int i = 0; i < hourWeights[hour]; ++i)
            hours += (hours.isEmpty() ? "[" : ", ") + QByteArray::number(hour);
    }
    hours += "]";
    const auto keys = [](const char* dimension, const char* column) {
        return "(SELECT groupArray(" + QByteArray(column) + ") FROM (SELECT " + column +
               " FROM bench_keys WHERE dimension = '" + dimension + "' ORDER BY rank))";
    };
    for (int year = 2024; year <= today.year(); ++year) {
        const QByteArray y = QByteArray::number(year);
        const QByteArray v = QByteArray::number(std::uint64_t(year) * 1000);
        // Each day's runs come from a block of their own, so that no block holds a year.
        run(slow, "INSERT INTO runs (file_year, version, pos, micros, utc, day, month, app_id, "
                  "os_id, user_id, user_text_id) SELECT *, user_key FROM (WITH " +
                      keys("app", "id") + " AS app_ids, " + keys("os", "id") + " AS os_ids, " +
                      keys("user", "id") + " AS user_ids, " + keys("user", "os") + " AS user_os, " +
                      keys("user", "utc") + " AS user_utc SELECT toUInt16(" + y + "), toUInt64(" +
                      v + "), bitShiftLeft(toUInt64(" + y +
                      "), 36) + rowNumberInAllBlocks(), toInt64(d) * 86400000000 + toInt64(hour) * "
                      "3600000000 + toInt64(rand64(5) % 3600000000) - if(user_utc[user + 1] = 1, "
                      "3600000000, 0), user_utc[user + 1], d, toInt32(toYear(toDate(d)) * 12 + "
                      "toMonth(toDate(d)) - 1), app_ids[app + 1], multiIf(os_roll % 3 = 0, "
                      "os_ids[16], os_roll % 6 = 1, os_ids[1], os_ids[user_os[user + 1] + 1]), "
                      "user_ids[user + 1] AS user_key FROM (SELECT d, arrayElement(" +
                      hours + ", rand(1) % length(" + hours + ") + 1) AS hour, least(" +
                      QByteArray::number(appCount - 1) +
                      ", toUInt32(floor(2 * exp(rand(2) / 4294967296 * log(" +
                      QByteArray::number(appCount / 2 + 1) +
                      ")) - 2))) AS app, rand(3) % 1587500 AS roll, if(roll < 22500, "
                      "multiIf(roll < 15500, 0, roll < 19500, 1, roll < 21500, 2, 3), 4 + least(" +
                      QByteArray::number(userCount - 1) +
                      ", toUInt32(floor(8 * exp(rand(4) / 4294967296 * log(" +
                      QByteArray::number(userCount + 8) +
                      " / 8)) - 8)))) AS user, rand(6) AS os_roll FROM (SELECT d, "
                      "arrayJoin(range(toUInt32(round(" +
                      QByteArray::number(runs) + " * " + dayWeight("d") + " / " + total +
                      ")))) AS i FROM " + days + " WHERE toYear(toDate(d)) = " + y +
                      "))) SETTINGS max_block_size = 1");
        const QByteArray where = " WHERE file_year = " + y;
        run(slow, "INSERT INTO runs_by_day SELECT file_year, version, day, any(month), app_id, "
                  "os_id, sumState(toUInt64(1)), minState(pos) FROM runs" +
                      where + " GROUP BY file_year, version, day, app_id, os_id");
        run(slow, "INSERT INTO runs_by_user_month SELECT file_year, version, user_id, month, "
                  "sumState(toUInt64(1)), minState(pos) FROM runs" +
                      where + " GROUP BY file_year, version, user_id, month");
        run(slow, "INSERT INTO runs_by_year SELECT file_year, version, toInt32(intDiv(month, 12)) "
                  "AS year, user_id, app_id, os_id, sumState(toUInt64(1)), minState(pos) FROM "
                  "runs" +
                      where + " GROUP BY file_year, version, year, user_id, app_id, os_id");
        run(slow, "INSERT INTO runs_by_year_app SELECT file_year, version, year, app_id, user_id, "
                  "sumMergeState(runs), minMergeState(first_pos) FROM runs_by_year" +
                      where + " GROUP BY file_year, version, year, app_id, user_id");
        run(slow, "INSERT INTO ingests SELECT " + y + ", " + v +
                      ", 'generated', count(), now() FROM runs" + where);
        std::printf("   %d generated after %.0f s\n", year, double(took.elapsed()) / 1000);
        std::fflush(stdout);
    }
    run(slow, "DROP TABLE bench_keys");
}

struct View {
    const char* name;
    ViewRequest request;
};

// The views of the benchmark, over the runs `source` holds.
std::vector<View> viewsOf(ViewSource& source) {
    const std::optional<DayRange> span = resultOf(source.daySpan());
    if (!span)
        return {};
    const ViewCounts all = resultOf(source.count({})).counts;
    const QString app = all.byDimension[Dimension::app].front().first;
    const QString os = all.byDimension[Dimension::os].front().first;
    QString user;
    for (const auto& [key, runs] : all.byDimension[Dimension::user]) {
        if (key != u"unknown") {
            user = key;
            break;
        }
    }
    const std::int64_t last = span->last;
    std::int64_t year = 0;
    int month = 0;
    int dayOfMonth = 0;
    civilFromDays(last, year, month, dayOfMonth);
    const DayRange lastYear{daysFromCivil(year - 1, 1, 1), daysFromCivil(year, 1, 1) - 1};
    const DayRange yearBefore{daysFromCivil(year - 2, 1, 1), daysFromCivil(year - 1, 1, 1) - 1};
    const auto days = [last](int n, int back) {
        return DayRange{last - back - n + 1, last - back};
    };
    const auto filter = [](std::optional<DayRange> range, QStringList apps, QStringList oses,
                           std::optional<QString> user) {
        RecordFilter f;
        f.range = range;
        f.keys[Dimension::app] = std::move(apps);
        f.keys[Dimension::os] = std::move(oses);
        f.user = std::move(user);
        return f;
    };
    return {
        {"all time", {filter(std::nullopt, {}, {}, {}), std::nullopt}},
        {"a year", {filter(lastYear, {}, {}, {}), yearBefore}},
        {"30 days", {filter(days(30, 0), {}, {}, {}), days(30, 30)}},
        {"one application", {filter(std::nullopt, {app}, {}, {}), std::nullopt}},
        {"one OS", {filter(std::nullopt, {}, {os}, {}), std::nullopt}},
        {"one user", {filter(std::nullopt, {}, {}, user), std::nullopt}},
        {"app + OS + 90 days", {filter(days(90, 0), {app}, {os}, {}), days(90, 90)}},
    };
}

// The median of a few counts of the whole view, after one that warms the caches.
double medianMs(ViewSource& source, const ViewRequest& request) {
    resultOf(source.count(request));
    std::vector<double> times;
    for (int i = 0; i < runsPerView; ++i) {
        QElapsedTimer timer;
        timer.start();
        resultOf(source.count(request));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::shared_ptr<const RecordList> recordsIn(const QString& folder) {
    auto records = std::make_shared<RecordList>();
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("record-*.tsv")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        LocalYearFile file(folder + u'/' + name);
        YearFileStream stream(*records, 1024 * 1024);
        while (file.readPiece(stream)) {
        }
    }
    return records;
}

int views(const QString& folder, const QString& url, const QStringList& databases) {
    std::vector<std::unique_ptr<ClickHouseViewSource>> sources;
    QStringList heads{QStringLiteral("memory")};
    for (const QString& database : databases) {
        sources.push_back(
            std::make_unique<ClickHouseViewSource>(ClickHouseEndpoint::parse(url, database)));
        const qint64 total = resultOf(sources.back()->count({})).counts.total;
        heads << QStringLiteral("CH %1 M").arg(double(total) / 1e6, 0, 'f', 0);
    }
    const auto records = recordsIn(folder);
    MemoryViewSource memory(records);
    heads[0] = QStringLiteral("mem %1 M").arg(double(records->size()) / 1e6, 0, 'f', 0);
    // Each source's own views: its busiest application, system and user.
    std::vector<std::vector<View>> viewsOfSource{viewsOf(memory)};
    for (const auto& source : sources)
        viewsOfSource.push_back(viewsOf(*source));
    std::printf("   %-20s", "view (ms, median)");
    for (const QString& head : heads)
        std::printf(" %12s", qPrintable(head));
    std::printf("\n");
    std::vector<double> slowest(sources.size(), 0);
    std::vector<const char*> slowestName(sources.size(), "");
    for (std::size_t v = 0; v < viewsOfSource[0].size(); ++v) {
        std::printf("   %-20s %12.0f", viewsOfSource[0][v].name,
                    medianMs(memory, viewsOfSource[0][v].request));
        for (std::size_t s = 0; s < sources.size(); ++s) {
            const double ms = medianMs(*sources[s], viewsOfSource[s + 1][v].request);
            std::printf(" %12.0f", ms);
            if (ms > slowest[s]) {
                slowest[s] = ms;
                slowestName[s] = viewsOfSource[s + 1][v].name;
            }
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    // Every whole view within 300 ms at about 10 M runs, within 2 s at about 100 M.
    for (std::size_t s = 0; s < sources.size(); ++s) {
        const qint64 total = resultOf(sources[s]->count({})).counts.total;
        const double target = total <= 20'000'000 ? 300 : 2000;
        const std::string name =
            "clickhouse.slowest_view_" + std::to_string((total + 500'000) / 1'000'000) + "M";
        char what[160];
        std::snprintf(what, sizeof what, "the slowest whole view through ClickHouse (%s, median)",
                      slowestName[s]);
        bench::printGoal(name.c_str(), slowest[s], "ms", bench::Goal::atMost, target, what);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    try {
        if (arguments.size() == 4 && arguments[0] == u"generate") {
            generate(ClickHouseClient(ClickHouseEndpoint::parse(arguments[1], arguments[2]),
                                      std::make_shared<CurlHttpClient>()),
                     arguments[3].toLongLong());
            return 0;
        }
        if (arguments.size() >= 4 && arguments[0] == u"views")
            return views(arguments[1], arguments[2], arguments.mid(3));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_clickhouse: %s\n", error.what());
        return 1;
    }
    std::fputs("usage: bench_clickhouse generate URL DATABASE RUNS\n"
               "       bench_clickhouse views DATA_DIR URL DATABASE [DATABASE...]\n",
               stderr);
    return 2;
}
