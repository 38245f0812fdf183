/*
 * Tests the aggregate layer: preset and previous date ranges, day and month keys, local today,
 * record filtering, and RecordIndex::count and totals. Results are checked against
 * referenceViewCounts, referencePeriodTotals and DashboardData. Inputs range from small hand-made
 * lists whose expected figures are written out, to a pseudo-random mixed list, to generated lists
 * of up to 1.2 million records. initTestCase sets TZ to a zone 14 hours ahead of UTC before any
 * other slot runs, so any code that reads a UTC timestamp as local time lands on the wrong day.
 * compareViews reports the first differing list, and the last slot checks CSV export.
 */
#include "data/aggregates/dashboard_data.h"
#include "data/aggregates/day_range.h"
#include "data/aggregates/record_filter.h"
#include "data/aggregates/record_index.h"
#include "data/aggregates/view_counts.h"
#include "data/aggregates/view_csv.h"
#include "data/records/record_texts.h"
#include "data/records/timestamp.h"
#include "data/records/usage_record.h"
#include "support/view_filter.h"

#include <QDate>
#include <QDateTime>
#include <QTest>

#include <optional>

using namespace tallyscope;

// These declarations let RangePreset, RecordFilter and optional DayRange serve as columns in QTest
// data tables.
Q_DECLARE_METATYPE(tallyscope::RangePreset)
Q_DECLARE_METATYPE(tallyscope::RecordFilter)
Q_DECLARE_METATYPE(std::optional<tallyscope::DayRange>)

namespace {

// 60 seconds times 1 000 000 microseconds.
constexpr std::int64_t microsPerMinute = 60'000'000;

// Day numbers count days from 1970-01-01, which is day 0, as keysAndToday checks through
// dayKey(0).
std::int64_t day(std::int64_t year, int month, int dayOfMonth) {
    return daysFromCivil(year, month, dayOfMonth);
}

// Reads an ISO "yyyy-MM-dd" string through QDate and turns it into the same day numbers.
std::int64_t day(const char* iso) {
    const QDate date = QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return daysFromCivil(date.year(), date.month(), date.day());
}

// Builds a Timestamp from a day, hour and minute, at local noon by default. For example,
// at("2024-03-01", 0, 2) is that day's number times microsPerDay plus 2 × 60 000 000.
Timestamp at(const char* isoDay, int hour = 12, int minute = 0, bool utc = false) {
    return Timestamp(day(isoDay) * Timestamp::microsPerDay + (hour * 60 + minute) * microsPerMinute,
                     utc);
}

// Writes a range as "first..last" through dayKey, or "none" when there is no range, so ranges
// compare as readable strings.
QString rangeText(const std::optional<DayRange>& range) {
    return range ? dayKey(range->first) + QStringLiteral("..") + dayKey(range->last)
                 : QStringLiteral("none");
}

// Turns key/count pairs into "key:count" strings, so a failing QCOMPARE prints the entry that
// differs. It works for any key that QString::arg accepts, such as years and names.
template <typename Key>
QStringList flat(const CountList<Key>& counts) {
    QStringList out;
    for (const auto& [key, count] : counts) {
        out << QStringLiteral("%1:%2").arg(key).arg(count);
    }
    return out;
}

// This overload handles plain number lists such as topAppUsers.
QStringList flat(const std::vector<qint64>& numbers) {
    QStringList out;
    for (const qint64 n : numbers) {
        out << QString::number(n);
    }
    return out;
}

// Compares list by list, so a failure names the list that differs.
void compareViews(const ViewCounts& actual, const ViewCounts& expected) {
    QCOMPARE(actual.total, expected.total);
    QCOMPARE(actual.activeUsers, expected.activeUsers);
    QCOMPARE(flat(actual.years), flat(expected.years));
    QCOMPARE(actual.timeUnit, expected.timeUnit);
    QCOMPARE(flat(actual.timeline), flat(expected.timeline));
    QCOMPARE(flat(actual.byDimension[Dimension::app]), flat(expected.byDimension[Dimension::app]));
    QCOMPARE(flat(actual.topAppUsers), flat(expected.topAppUsers));
    QCOMPARE(flat(actual.byDimension[Dimension::os]), flat(expected.byDimension[Dimension::os]));
    QCOMPARE(flat(actual.byDimension[Dimension::user]),
             flat(expected.byDimension[Dimension::user]));
    QVERIFY(actual == expected);
}

// Keeps the parts of a filter a row leaves out at their defaults. Apps and oses select keys of
// their dimensions, and user selects one user.
RecordFilter filterOf(std::optional<DayRange> range, QStringList apps = {}, QStringList oses = {},
                      std::optional<QString> user = std::nullopt) {
    return testing::viewFilter(range, std::move(apps), std::move(oses), std::move(user));
}

// A few thousand records over several years, in no particular order, local and UTC, with
// names that normalise together (" Linux " and "Linux", " jdoe" and "jdoe"), blank and "--"
// users and few enough distinct values that counts tie often.
RecordList mixedRecords() {
    // There are 17 distinct app texts, " Invoicer" counted apart from "Invoicer". That is more
    // than the 15 apps that get a user count in topAppUsers.
    const QStringList apps{"Invoicer", "Planner", "A,pp", " Invoicer", "Zoë",   "Timer",
                           "Notes",    "Mail",    "Chat", "Paint",     "Calc",  "Maps",
                           "Clock",    "Files",   "Web",  "Music",     "Photos"};
    const QStringList users{"jdoe",    " jdoe", "--",  "",      "  ",
                            "unknown", "Ann",   "ann", "Émile", "bob"};
    const QStringList oses{"Linux", " Linux ", "", "macOS", "Windows", "--"};
    RecordList records;
    // A small linear congruential generator with a fixed seed keeps the list identical on every
    // run and platform. Shifting by 8 drops the low bits, which cycle with short periods.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // Days run from 2023-11-20 up to but not including 2026-02-10, so the latest possible day is
    // 2026-02-09.
    const std::int64_t firstDay = day(2023, 11, 20);
    const std::int64_t days = day(2026, 2, 10) - firstDay;
    for (int i = 0; i < 4000; ++i) {
        // Each record gets a random day in that span and a random minute of that day.
        const std::int64_t micros =
            (firstDay + std::int64_t(next(std::uint32_t(days)))) * Timestamp::microsPerDay +
            std::int64_t(next(24 * 60)) * microsPerMinute;
        // About one record in three is marked UTC, so the index must count those on their own day
        // and not on the local day.
        records.emplace_back(Timestamp(micros, next(3) == 0),
                             apps[qsizetype(next(std::uint32_t(apps.size())))],
                             users[qsizetype(next(std::uint32_t(users.size())))],
                             oses[qsizetype(next(std::uint32_t(oses.size())))]);
    }
    return records;
}

} // namespace

class TestViewCounts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void presetRanges_data();
    void presetRanges();
    void previousRanges_data();
    void previousRanges();
    void dayOfCountsInTheRecordsFrame_data();
    void dayOfCountsInTheRecordsFrame();
    void keysAndToday();
    void filterCombination_data();
    void filterCombination();
    void activeUsersSkipNobody();
    void rangeTimelineHasZeros_data();
    void rangeTimelineHasZeros();
    void indexMatchesReference_data();
    void indexMatchesReference();
    void allTimeMatchesDashboardData();
    void tiesKeepListOrder();
    void usersOfTopAppsAmongManyApps_data();
    void usersOfTopAppsAmongManyApps();
    void usersOfTopAppsAmongManyAppsAndUsers();
    void largeViewsShareTheWork();
    void monthCellsMatchTheReference_data();
    void monthCellsMatchTheReference();
    void emptyRecords();
    void csvQuotingAndOrder();
};

void TestViewCounts::initTestCase() {
    // A zone far from UTC: reading a UTC timestamp as local time would move its day.
    qputenv("TZ", "Pacific/Kiritimati");
}

void TestViewCounts::presetRanges_data() {
    QTest::addColumn<RangePreset>("preset");
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("expected");

    // allTime and custom give no range from presetRange; custom ranges come from elsewhere.
    QTest::newRow("all time") << RangePreset::allTime << "2025-03-31"
                              << "none";
    QTest::newRow("custom") << RangePreset::custom << "2025-03-31"
                            << "none";
    // The range covers seven days inclusive of today: 25–28 February is four days, plus 1–3 March.
    QTest::newRow("last 7 days across a month") << RangePreset::last7Days << "2025-03-03"
                                                << "2025-02-25..2025-03-03";
    // 1 February to 1 March 2024 is 29 February days plus one, so thirty days inclusive across the
    // leap day.
    QTest::newRow("last 30 days over 29 February") << RangePreset::last30Days << "2024-03-01"
                                                   << "2024-02-01..2024-03-01";
    // The ninety days are 29 days of December, 31 of January, 29 of February and 1 March.
    QTest::newRow("last 90 days across a year") << RangePreset::last90Days << "2024-03-01"
                                                << "2023-12-03..2024-03-01";
    QTest::newRow("this month on 29 February") << RangePreset::thisMonth << "2024-02-29"
                                               << "2024-02-01..2024-02-29";
    QTest::newRow("this month on the 1st") << RangePreset::thisMonth << "2025-07-01"
                                           << "2025-07-01..2025-07-01";
    // Last month from January reaches back into December of the previous year.
    QTest::newRow("last month in January") << RangePreset::lastMonth << "2025-01-15"
                                           << "2024-12-01..2024-12-31";
    QTest::newRow("last month is a leap February") << RangePreset::lastMonth << "2024-03-31"
                                                   << "2024-02-01..2024-02-29";
    QTest::newRow("this year") << RangePreset::thisYear << "2024-07-04"
                               << "2024-01-01..2024-07-04";
    QTest::newRow("last year on 1 January") << RangePreset::lastYear << "2025-01-01"
                                            << "2024-01-01..2024-12-31";
    // The range starts on the same date a year earlier, with the day clamped to that month's
    // length, plus one day. So 2025-03-31 gives 2024-04-01, 2024-02-29 gives 2023-02-28 plus one,
    // that is 2023-03-01, and 2025-02-28 gives 2024-02-29.
    QTest::newRow("last 12 months from 31 March") << RangePreset::last12Months << "2025-03-31"
                                                  << "2024-04-01..2025-03-31";
    QTest::newRow("last 12 months from 29 February") << RangePreset::last12Months << "2024-02-29"
                                                     << "2023-03-01..2024-02-29";
    QTest::newRow("last 12 months reach 29 February") << RangePreset::last12Months << "2025-02-28"
                                                      << "2024-02-29..2025-02-28";
}

void TestViewCounts::presetRanges() {
    QFETCH(RangePreset, preset);
    QFETCH(QString, today);
    QFETCH(QString, expected);
    QCOMPARE(rangeText(presetRange(preset, day(qPrintable(today)))), expected);
}

void TestViewCounts::previousRanges_data() {
    QTest::addColumn<RangePreset>("preset");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("expected");

    QTest::newRow("all time") << RangePreset::allTime << "2024-01-01"
                              << "2024-12-31"
                              << "none";
    QTest::newRow("last 7 days over a year end") << RangePreset::last7Days << "2025-01-01"
                                                 << "2025-01-07"
                                                 << "2024-12-25..2024-12-31";
    // The range before a thirty-day span is thirty days ending the day before it: 2 to 31 January.
    QTest::newRow("last 30 days") << RangePreset::last30Days << "2024-02-01"
                                  << "2024-03-01"
                                  << "2024-01-02..2024-01-31";
    QTest::newRow("last 90 days") << RangePreset::last90Days << "2023-12-03"
                                  << "2024-03-01"
                                  << "2023-09-04..2023-12-02";
    // Calendar presets move to the previous calendar period, so a whole March maps to a whole
    // February of 28 days.
    QTest::newRow("this month, whole March to February") << RangePreset::thisMonth << "2025-03-01"
                                                         << "2025-03-31"
                                                         << "2025-02-01..2025-02-28";
    // Part of a month maps to the same days of the previous month.
    QTest::newRow("this month so far") << RangePreset::thisMonth << "2024-03-01"
                                       << "2024-03-15"
                                       << "2024-02-01..2024-02-15";
    QTest::newRow("last month, leap February") << RangePreset::lastMonth << "2024-03-01"
                                               << "2024-03-31"
                                               << "2024-02-01..2024-02-29";
    QTest::newRow("last month, January to December") << RangePreset::lastMonth << "2025-01-01"
                                                     << "2025-01-31"
                                                     << "2024-12-01..2024-12-31";
    // This year up to 29 February maps to the same span of the previous year, ending 28 February,
    // as 2023 has no leap day.
    QTest::newRow("this year to 29 February") << RangePreset::thisYear << "2024-01-01"
                                              << "2024-02-29"
                                              << "2023-01-01..2023-02-28";
    QTest::newRow("last year") << RangePreset::lastYear << "2024-01-01"
                               << "2024-12-31"
                               << "2023-01-01..2023-12-31";
    // 2024-04-01..2025-03-31 is 365 days. The previous span ends 2024-03-31 and, since it contains
    // 29 February 2024, must start 2023-04-02 to keep 365 days.
    QTest::newRow("last 12 months") << RangePreset::last12Months << "2024-04-01"
                                    << "2025-03-31"
                                    << "2023-04-02..2024-03-31";
    // 2024-12-20..2025-01-10 is 22 days; 22 days ending 19 December start 28 November (3 days of
    // November plus 19 of December).
    QTest::newRow("custom over a year end") << RangePreset::custom << "2024-12-20"
                                            << "2025-01-10"
                                            << "2024-11-28..2024-12-19";
    QTest::newRow("custom single day") << RangePreset::custom << "2024-03-01"
                                       << "2024-03-01"
                                       << "2024-02-29..2024-02-29";
}

void TestViewCounts::previousRanges() {
    QFETCH(RangePreset, preset);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, expected);
    const DayRange range{day(qPrintable(first)), day(qPrintable(last))};
    const std::optional<DayRange> previous = previousRange(preset, range);
    QCOMPARE(rangeText(previous), expected);
    // Calendar presets move by calendar periods and may change length, for example from 31 days in
    // March to 28 in February. All other presets must give a range of equal length that ends the
    // day before.
    const bool calendarShift = preset == RangePreset::thisMonth ||
                               preset == RangePreset::lastMonth ||
                               preset == RangePreset::thisYear || preset == RangePreset::lastYear;
    if (previous && !calendarShift) {
        QCOMPARE(previous->length(), range.length());
        QCOMPARE(previous->last, range.first - 1);
    }
}

void TestViewCounts::dayOfCountsInTheRecordsFrame_data() {
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("expected");

    QTest::newRow("local just before midnight") << "2024-12-31T23:59:59"
                                                << "2024-12-31";
    QTest::newRow("local at midnight") << "2025-01-01T00:00:00"
                                       << "2025-01-01";
    QTest::newRow("UTC just before midnight") << "2024-12-31T23:59:59Z"
                                              << "2024-12-31";
    // 00:30 at +02:00 is 22:30 UTC the day before. Times with an offset or Z fall on their UTC
    // day, while local times keep the day they were written with, whatever TZ says.
    QTest::newRow("offset moves into the previous day") << "2025-01-01T00:30:00+02:00"
                                                        << "2024-12-31";
    // 23:30 at −01:00 is 00:30 UTC the next day.
    QTest::newRow("offset moves into the next day") << "2024-12-31T23:30:00-01:00"
                                                    << "2025-01-01";
    // A time before 1970 has a negative microsecond count. It must still fall on 1969-12-31, which
    // takes rounding down rather than toward zero.
    QTest::newRow("before 1970") << "1969-12-31T23:00:00"
                                 << "1969-12-31";
    QTest::newRow("leap day") << "2024-02-29T12:00:00Z"
                              << "2024-02-29";
}

void TestViewCounts::dayOfCountsInTheRecordsFrame() {
    QFETCH(QString, time);
    QFETCH(QString, expected);
    const std::optional<Timestamp> t = Timestamp::tryParse(time);
    QVERIFY(t);
    QCOMPARE(dayKey(dayOf(*t)), expected);
    // The month key is the first seven characters, "yyyy-MM", of the day key.
    QCOMPARE(monthKey(dayOf(*t)), expected.left(7));
}

void TestViewCounts::keysAndToday() {
    QCOMPARE(dayKey(day(2025, 7, 4)), QStringLiteral("2025-07-04"));
    QCOMPARE(monthKey(day(2025, 7, 31)), QStringLiteral("2025-07"));
    QCOMPARE(dayKey(0), QStringLiteral("1970-01-01"));
    // Kiritimati is UTC+14: 2024-12-31T12:00Z is already 2025-01-01 there.
    const std::int64_t noonUtc =
        day(2024, 12, 31) * Timestamp::microsPerDay + 12 * 60 * microsPerMinute;
    QCOMPARE(dayKey(localToday(noonUtc)), QStringLiteral("2025-01-01"));
    // Three hours earlier is 09:00 UTC, 23:00 in the zone, so it is still 2024-12-31 there.
    QCOMPARE(dayKey(localToday(noonUtc - 3 * 60 * microsPerMinute)), QStringLiteral("2024-12-31"));
}

void TestViewCounts::filterCombination_data() {
    QTest::addColumn<RecordFilter>("filter");
    QTest::addColumn<QStringList>("expected");

    const DayRange march{day(2024, 3, 1), day(2024, 3, 31)};
    // With no filter every record passes, in list order; the numbers 1 to 7 are the records'
    // minutes.
    QTest::newRow("nothing") << filterOf(std::nullopt)
                             << QStringList{"1", "2", "3", "4", "5", "6", "7"};
    // Record 1 (29 February, 23:01) and record 6 (1 April, 00:06) fall just outside March. Record
    // 2 (1 March, 00:02) and record 5 (31 March, 23:05 UTC, counted on its own day) fall inside.
    QTest::newRow("range, days inclusive") << filterOf(march) << QStringList{"2", "3", "4", "5"};
    QTest::newRow("one app") << filterOf(std::nullopt, {"Invoicer"}) << QStringList{"1", "2", "5"};
    // App keys are not trimmed: " Invoicer" matches record 6 only.
    QTest::newRow("app exactly as parsed")
        << filterOf(std::nullopt, {" Invoicer"}) << QStringList{"6"};
    QTest::newRow("two apps: either")
        << filterOf(std::nullopt, {"Invoicer", "Planner"}) << QStringList{"1", "2", "3", "5", "7"};
    // " Linux " on record 3 normalises to the key "Linux", so records 1, 3 and 6 match.
    QTest::newRow("os by its key")
        << filterOf(std::nullopt, {}, {"Linux"}) << QStringList{"1", "3", "6"};
    // Empty and blank os texts (records 4 and 7) share the key "unknown".
    QTest::newRow("os unknown") << filterOf(std::nullopt, {}, {"unknown"}) << QStringList{"4", "7"};
    QTest::newRow("app and os: both")
        << filterOf(std::nullopt, {"Invoicer"}, {"Linux"}) << QStringList{"1"};
    // " jdoe" on record 3 normalises to "jdoe".
    QTest::newRow("user by its key")
        << filterOf(std::nullopt, {}, {}, QStringLiteral("jdoe")) << QStringList{"1", "3", "5"};
    // The user key "unknown" covers "--", the empty text and blanks: records 2, 4 and 7.
    QTest::newRow("user unknown") << filterOf(std::nullopt, {}, {}, QStringLiteral("unknown"))
                                  << QStringList{"2", "4", "7"};
    // Parts of a filter combine with AND, and keys within one dimension with OR. Only records 3
    // and 5 are in March, run Invoicer or Planner on Linux or macOS, and belong to jdoe.
    QTest::newRow("everything") << filterOf(march, {"Invoicer", "Planner"}, {"Linux", "macOS"},
                                            QStringLiteral("jdoe"))
                                << QStringList{"3", "5"};
    QTest::newRow("an app nobody ran") << filterOf(std::nullopt, {"Nothing"}) << QStringList{};
}

void TestViewCounts::filterCombination() {
    QFETCH(RecordFilter, filter);
    QFETCH(QStringList, expected);

    // The record's number is kept in its minute.
    RecordList records;
    records.emplace_back(at("2024-02-29", 23, 1), u"Invoicer", u"jdoe", u"Linux");
    records.emplace_back(at("2024-03-01", 0, 2), u"Invoicer", u"--", u"macOS");
    records.emplace_back(at("2024-03-10", 12, 3, true), u"Planner", u" jdoe", u" Linux ");
    records.emplace_back(at("2024-03-20", 12, 4), u"Timer", u"", u"");
    records.emplace_back(at("2024-03-31", 23, 5, true), u"Invoicer", u"jdoe", u"macOS");
    records.emplace_back(at("2024-04-01", 0, 6), u" Invoicer", u"Ann", u"Linux");
    records.emplace_back(at("2025-01-01", 12, 7), u"Planner", u"  ", u"   ");

    QStringList numbers;
    for (const UsageRecord& record : filterRecords(records, filter)) {
        // The minute gives back the record's number.
        numbers << QString::number(record.timestamp().civil().minute);
    }
    QCOMPARE(numbers, expected);
    // The index's total for the same filter must equal the number of filtered records.
    QCOMPARE(RecordIndex(records).count(filter).total, qint64(expected.size()));
}

void TestViewCounts::activeUsersSkipNobody() {
    RecordList records;
    for (const char16_t* user :
         {u"", u"  ", u"--", u" -- ", u"unknown", u"jdoe", u" jdoe ", u"Ann", u"ann"}) {
        records.emplace_back(at("2024-05-01"), u"Invoicer", user, u"Linux");
    }
    records.emplace_back(at("2024-05-01"), u"Planner", u"jdoe", u"Linux");
    records.emplace_back(at("2024-05-01"), u"Planner", u"--", u"Linux");

    const RecordIndex index(records);
    const ViewCounts all = index.count({});
    // Empty, blank, dashed and "unknown" users do not count as active. " jdoe " joins "jdoe" once
    // trimmed, while "Ann" and "ann" stay apart.
    QCOMPARE(all.activeUsers, 3); // jdoe, Ann, ann
    QCOMPARE(flat(all.byDimension[Dimension::app]), (QStringList{"Invoicer:9", "Planner:2"}));
    // Invoicer has three active users and Planner one, because its "--" run has nobody.
    QCOMPARE(flat(all.topAppUsers), (QStringList{"3", "1"}));
    // PeriodTotals holds runs, then active users.
    QCOMPARE(index.totals({}), (PeriodTotals{11, 3}));

    const RecordFilter nobody = filterOf(std::nullopt, {}, {}, QStringLiteral("unknown"));
    const ViewCounts unknown = index.count(nobody);
    // The five nobody-like Invoicer runs plus Planner's "--" run make six.
    QCOMPARE(unknown.total, 6);
    QCOMPARE(unknown.activeUsers, 0);
    // Both apps still get a user count in topAppUsers, and it is zero because none of these runs
    // has a user.
    QCOMPARE(flat(unknown.topAppUsers), (QStringList{"0", "0"}));
    QCOMPARE(index.totals(nobody), (PeriodTotals{6, 0}));
    compareViews(all, referenceViewCounts(records, {}));
    compareViews(unknown, referenceViewCounts(records, nobody));
}

void TestViewCounts::rangeTimelineHasZeros_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QStringList>("expected");

    // The UTC run late on 29 February stays on that day, so it shows 2. Days in range without runs
    // are listed with 0.
    QTest::newRow("days over a leap day")
        << "2024-02-27"
        << "2024-03-02" << int(TimeUnit::day)
        << QStringList{"2024-02-27:0", "2024-02-28:1", "2024-02-29:2", "2024-03-01:0",
                       "2024-03-02:0"};
    // 31 December to 31 March 2024 is 1 + 31 + 29 + 31 = 92 days, still counted by day. The empty
    // expected list means only the length and the ends are checked.
    QTest::newRow("92 days are still days") << "2023-12-31"
                                            << "2024-03-31" << int(TimeUnit::day) << QStringList{};
    // One more day, 93 in all, switches to months. Partial months at both ends are listed, and
    // 2023-12 holds the run of 31 December.
    QTest::newRow("93 days are months")
        << "2023-12-30"
        << "2024-03-31" << int(TimeUnit::month)
        << QStringList{"2023-12:1", "2024-01:0", "2024-02:3", "2024-03:0"};
    // Months of the range with no runs, including those after the last record, appear with 0.
    QTest::newRow("months beyond the records")
        << "2024-01-15"
        << "2024-06-10" << int(TimeUnit::month)
        << QStringList{"2024-01:0", "2024-02:3", "2024-03:0",
                       "2024-04:0", "2024-05:1", "2024-06:0"};
}

void TestViewCounts::rangeTimelineHasZeros() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, unit);
    QFETCH(QStringList, expected);

    RecordList records;
    records.emplace_back(at("2023-12-31", 23, 59), u"A", u"x", u"Linux");
    records.emplace_back(at("2024-02-29", 0, 0), u"A", u"x", u"Linux");
    records.emplace_back(at("2024-02-29", 23, 59, true), u"A", u"x", u"Linux");
    records.emplace_back(at("2024-02-28", 12, 0), u"A", u"x", u"Linux");
    records.emplace_back(at("2024-05-01", 12, 0), u"A", u"x", u"Linux");

    const RecordFilter filter = filterOf(DayRange{day(qPrintable(first)), day(qPrintable(last))});
    const ViewCounts view = RecordIndex(records).count(filter);
    QCOMPARE(int(view.timeUnit), unit);
    if (expected.isEmpty()) {
        // One timeline entry for each day of the range, the first and last keyed by the range's
        // ends.
        QCOMPARE(qsizetype(view.timeline.size()), qsizetype(filter.range->length()));
        QCOMPARE(view.timeline.front().first, first);
        QCOMPARE(view.timeline.back().first, last);
    } else {
        QCOMPARE(flat(view.timeline), expected);
    }
    compareViews(view, referenceViewCounts(records, filter));
}

void TestViewCounts::indexMatchesReference_data() {
    QTest::addColumn<RecordFilter>("filter");

    const DayRange days{day(2024, 12, 15), day(2025, 2, 20)};
    const DayRange months{day(2024, 11, 5), day(2025, 8, 3)};
    const DayRange oneDay{day(2025, 1, 1), day(2025, 1, 1)};
    // No records fall in 2030, so every list must come out empty or zero.
    const DayRange beyond{day(2030, 1, 1), day(2030, 12, 31)};
    const DayRange wide{day(2000, 1, 1), day(2040, 1, 1)};
    QTest::newRow("all time") << filterOf(std::nullopt);
    QTest::newRow("days over a year end") << filterOf(days);
    QTest::newRow("months over a year end") << filterOf(months);
    QTest::newRow("one day") << filterOf(oneDay);
    QTest::newRow("beyond the records") << filterOf(beyond);
    QTest::newRow("around all records") << filterOf(wide);
    QTest::newRow("one app") << filterOf(std::nullopt, {"Invoicer"});
    QTest::newRow("two apps") << filterOf(std::nullopt, {"Zoë", "A,pp"});
    QTest::newRow("an app nobody ran") << filterOf(std::nullopt, {"Nothing"});
    QTest::newRow("os merged key") << filterOf(std::nullopt, {}, {"Linux"});
    QTest::newRow("os unknown and dashes") << filterOf(std::nullopt, {}, {"unknown", "--"});
    QTest::newRow("user") << filterOf(std::nullopt, {}, {}, QStringLiteral("jdoe"));
    QTest::newRow("user unknown") << filterOf(std::nullopt, {}, {}, QStringLiteral("unknown"));
    QTest::newRow("user without records") << filterOf(days, {}, {}, QStringLiteral("nobody"));
    QTest::newRow("app, os and range") << filterOf(months, {"Invoicer", "Planner"}, {"macOS"});
    QTest::newRow("everything") << filterOf(days, {"Invoicer", "Timer", "Chat"},
                                            {"Linux", "Windows"}, QStringLiteral("Émile"));
    // Users as keys rather than the selection: they narrow the user list as well.
    RecordFilter users = filterOf(months, {"Invoicer", "Zoë"});
    users.keys[Dimension::user] = QStringList{"jdoe", "unknown", "nobody"};
    QTest::newRow("user keys") << users;
    // The selected user is one of the user keys.
    users.user = QStringLiteral("jdoe");
    QTest::newRow("user keys and a selection among them") << users;
    // The selected user lies outside the user keys.
    users.user = QStringLiteral("Ann");
    QTest::newRow("user keys and a selection outside them") << users;
}

void TestViewCounts::indexMatchesReference() {
    QFETCH(RecordFilter, filter);
    // The list is static, so it is generated once and shared by every row.
    static const RecordList records = mixedRecords();
    const RecordIndex index(records);
    const ViewCounts view = index.count(filter);
    compareViews(view, referenceViewCounts(records, filter));
    // totals must agree with count's total and active users, and with the reference.
    QCOMPARE(index.totals(filter), (PeriodTotals{view.total, view.activeUsers}));
    QCOMPARE(referencePeriodTotals(records, filter), index.totals(filter));
}

void TestViewCounts::allTimeMatchesDashboardData() {
    const RecordList records = mixedRecords();
    const DashboardData data(records);
    const ViewCounts view = RecordIndex(records).count({});
    QCOMPARE(view.total, qint64(records.size()));
    QCOMPARE(flat(view.years), flat(data.countByYear()));
    // With no range, the timeline is counted by month.
    QCOMPARE(view.timeUnit, TimeUnit::month);
    QCOMPARE(flat(view.timeline), flat(data.countByYearMonth()));
    // Asking for 9999 top apps returns the whole app list.
    QCOMPARE(flat(view.byDimension[Dimension::app]), flat(data.topApps(9999)));
    // Of the 17 apps, only the first 15 get a user count.
    QCOMPARE(view.topAppUsers.size(), std::size_t(15));
    QCOMPARE(flat(view.byDimension[Dimension::os]), flat(data.countByOs()));
    QCOMPARE(flat(view.byDimension[Dimension::user]), flat(data.countByUser()));
    const RecordIndex index(records);
    // The last day is 2026-02-09, the latest day the generator can produce.
    QCOMPARE(rangeText(index.daySpan()), QStringLiteral("2023-11-20..2026-02-09"));
}

void TestViewCounts::tiesKeepListOrder() {
    // Later days first: counting in day order would list every tie the other way round.
    RecordList records;
    records.emplace_back(at("2025-03-03"), u"C", u"carol", u"Windows");
    records.emplace_back(at("2025-03-02"), u"B", u"bob", u"macOS");
    records.emplace_back(at("2025-03-01"), u"A", u"ann", u"Linux");
    records.emplace_back(at("2025-02-01"), u"C", u"carol", u"Windows");
    records.emplace_back(at("2025-01-01"), u"A", u"ann", u"Linux");
    records.emplace_back(at("2024-12-31"), u"B", u"bob", u"macOS");

    const RecordIndex index(records);
    const ViewCounts all = index.count({});
    // Every key has two runs, and the order C, B, A follows each key's first appearance in the
    // list, not its name or its day.
    QCOMPARE(flat(all.byDimension[Dimension::app]), (QStringList{"C:2", "B:2", "A:2"}));
    QCOMPARE(flat(all.byDimension[Dimension::os]),
             (QStringList{"Windows:2", "macOS:2", "Linux:2"}));
    QCOMPARE(flat(all.byDimension[Dimension::user]), (QStringList{"carol:2", "bob:2", "ann:2"}));
    compareViews(all, referenceViewCounts(records, {}));

    const RecordFilter march = filterOf(DayRange{day(2025, 3, 1), day(2025, 3, 31)});
    // The same order holds when only March's three runs are counted.
    QCOMPARE(flat(index.count(march).byDimension[Dimension::app]),
             (QStringList{"C:1", "B:1", "A:1"}));
    compareViews(index.count(march), referenceViewCounts(records, march));

    // Within a day the index keeps time order: the first run of the day is not the first in
    // the list, and the list's order still decides.
    RecordList oneDay;
    oneDay.emplace_back(at("2025-03-03", 15), u"late", u"ann", u"Linux");
    oneDay.emplace_back(at("2025-03-03", 9), u"early", u"bob", u"Linux");
    const ViewCounts day = RecordIndex(oneDay).count({});
    QCOMPARE(flat(day.byDimension[Dimension::app]), (QStringList{"late:1", "early:1"}));
    compareViews(day, referenceViewCounts(oneDay, {}));
}

void TestViewCounts::usersOfTopAppsAmongManyApps_data() {
    QTest::addColumn<int>("appCount");
    // The app counts sit on both sides of 64 and well above it.
    QTest::newRow("64 apps") << 64;
    QTest::newRow("65 apps") << 65;
    QTest::newRow("200 apps") << 200;
}

void TestViewCounts::usersOfTopAppsAmongManyApps() {
    QFETCH(int, appCount);
    // The most used apps first appear last, so their keys are the highest.
    RecordList records;
    for (int app = appCount - 1; app >= 0; --app) {
        const QString name = QStringLiteral("app%1").arg(app);
        // App n gets n % 20 + 1 runs, so counts repeat every 20 apps and tie often.
        for (int run = 0; run <= app % 20; ++run) {
            // Users cycle through 13 names, and every fifth run has "--" and so no user.
            const QString user = QStringLiteral("user%1").arg((app * 7 + run) % 13);
            records.emplace_back(at(run % 2 == 0 ? "2025-01-10" : "2025-03-20"), name,
                                 run % 5 == 4 ? QStringLiteral("--") : user,
                                 run % 3 == 0 ? QStringLiteral("Linux") : QStringLiteral("macOS"));
        }
    }
    const RecordIndex index(records);
    const RecordFilter filters[] = {
        {},
        filterOf(DayRange{day(2025, 1, 1), day(2025, 1, 31)}),
        filterOf(std::nullopt, {}, {"Linux"}),
        filterOf(std::nullopt, {}, {}, QStringLiteral("user3")),
    };
    for (const RecordFilter& filter : filters) {
        const ViewCounts view = index.count(filter);
        // topAppUsers holds one entry for each listed app, up to 15.
        QCOMPARE(view.topAppUsers.size(),
                 std::min(std::size_t(15), view.byDimension[Dimension::app].size()));
        compareViews(view, referenceViewCounts(records, filter));
        // QCOMPARE inside compareViews returns only from that helper, so the loop checks for
        // failure itself and stops at the first filter that fails.
        if (QTest::currentTestFailed()) {
            return;
        }
    }
}

void TestViewCounts::usersOfTopAppsAmongManyAppsAndUsers() {
    // 4100 apps and about 68 600 users: a bit for every user and app would take more than
    // 32 MB, so the users of the top apps are found in a second pass.
    RecordList records;
    // Run i has user u<i>, except that every 50th run has "--", which gives 70 000 − 1 400 = 68
    // 600 users. Apps cycle through a0..a4099.
    for (int i = 0; i < 70'000; ++i) {
        records.emplace_back(at(i % 2 == 0 ? "2025-05-01" : "2025-05-02"),
                             QStringLiteral("a%1").arg(i % 4100),
                             i % 50 == 0 ? QStringLiteral("--") : QStringLiteral("u%1").arg(i),
                             i % 3 == 0 ? QStringLiteral("Linux") : QStringLiteral("macOS"));
    }
    const RecordIndex index(records);
    const RecordFilter filters[] = {
        {},
        filterOf(DayRange{day(2025, 5, 2), day(2025, 5, 2)}, {}, {"Linux"}),
    };
    for (const RecordFilter& filter : filters) {
        compareViews(index.count(filter), referenceViewCounts(records, filter));
        if (QTest::currentTestFailed()) {
            return;
        }
    }
}

void TestViewCounts::largeViewsShareTheWork() {
    // A large view is counted in two halves on two threads; ties between the halves must still
    // go to the key that ran first in the list.
    RecordList records;
    records.reserve(1'200'000);
    RecordTexts& texts = RecordTexts::instance();
    // Texts are interned once and records built from the ids, so 1.2 million records need no
    // string work each.
    const StringId apps[] = {texts.apps().intern(u"Invoicer"), texts.apps().intern(u"Planner"),
                             texts.apps().intern(u"Timer")};
    std::vector<StringId> users;
    for (int i = 0; i < 40; ++i) {
        users.push_back(
            texts.users().intern(i == 0 ? QStringLiteral("--") : QStringLiteral("user%1").arg(i)));
    }
    std::vector<StringId> lateUsers;
    for (int i = 0; i < 10; ++i) {
        lateUsers.push_back(texts.users().intern(QStringLiteral("late%1").arg(i)));
    }
    const StringId linux = texts.oses().intern(u"Linux");
    // The leading space in " macOS" checks that os keys normalise here too.
    const StringId mac = texts.oses().intern(u" macOS");
    const std::int64_t firstDay = day(2024, 1, 1);
    // The late users come first in the list in reverse order, outside the range and apps
    // of the second filter: in its view they first run in the opposite order.
    for (int i = 9; i >= 0; --i) {
        records.emplace_back(Timestamp(firstDay * Timestamp::microsPerDay, false), apps[1],
                             lateUsers[std::size_t(i)], linux);
    }
    for (std::uint32_t i = 0; i < 1'200'000; ++i) {
        // Later days first in every block of a thousand, so list and day order differ.
        const std::int64_t d = firstDay + (i / 1000) * 2 + (i % 1000 < 500 ? 1 : 0);
        // Some users run one app, late: only the later half sees them.
        const StringId user =
            i >= 900'000 && i % 3 == 2 ? lateUsers[(i / 3) % 10] : users[(i / 3) % 40];
        records.emplace_back(Timestamp(d * Timestamp::microsPerDay, i % 7 == 0), apps[i % 3], user,
                             i % 5 == 0 ? mac : linux);
    }
    const RecordIndex index(records);
    const RecordFilter filters[] = {
        {},
        filterOf(DayRange{firstDay + 10, firstDay + 2200}, {"Invoicer", "Timer"}),
    };
    for (const RecordFilter& filter : filters) {
        const ViewCounts view = index.count(filter);
        // The view must be large enough to take the two-thread path the slot is meant to test.
        QVERIFY(view.total > 700'000);
        compareViews(view, referenceViewCounts(records, filter));
        if (QTest::currentTestFailed()) {
            return;
        }
    }
}

void TestViewCounts::monthCellsMatchTheReference_data() {
    QTest::addColumn<RecordFilter>("filter");
    QTest::addColumn<std::optional<DayRange>>("previous");

    const DayRange wholeMonths{day(2025, 2, 1), day(2025, 5, 31)};
    const DayRange partMonths{day(2025, 1, 15), day(2025, 6, 10)};
    const DayRange march{day(2025, 3, 1), day(2025, 3, 31)};
    const DayRange before{day(2024, 9, 1), day(2025, 1, 14)};
    QTest::newRow("all time") << filterOf(std::nullopt) << std::optional<DayRange>();
    QTest::newRow("whole months") << filterOf(wholeMonths) << std::optional(before);
    QTest::newRow("parts of months") << filterOf(partMonths) << std::optional(before);
    QTest::newRow("one month, by day") << filterOf(march) << std::optional(before);
    QTest::newRow("an app") << filterOf(std::nullopt, {"Planner"}) << std::optional<DayRange>();
    QTest::newRow("an os over parts of months")
        << filterOf(partMonths, {}, {"Linux"}) << std::optional(before);
    QTest::newRow("two apps and an os")
        << filterOf(wholeMonths, {"Invoicer", "Timer"}, {"macOS"}) << std::optional(before);
    QTest::newRow("a user") << filterOf(std::nullopt, {}, {}, QStringLiteral("jdoe"))
                            << std::optional<DayRange>();
    QTest::newRow("a user over parts of months, an app")
        << filterOf(partMonths, {"Planner"}, {}, QStringLiteral("ann")) << std::optional(before);
    QTest::newRow("nobody in particular")
        << filterOf(wholeMonths, {}, {}, QStringLiteral("unknown")) << std::optional(before);
    QTest::newRow("a rare user") << filterOf(std::nullopt, {}, {}, QStringLiteral("rare3"))
                                 << std::optional<DayRange>();
}

// Months with many runs over few combinations of keys are read as cells, a month where nearly
// every run has a user of its own as records, and the days at a range's ends as records too: the
// figures, ties included, are those of the plain count either way.
void TestViewCounts::monthCellsMatchTheReference() {
    QFETCH(RecordFilter, filter);
    QFETCH(std::optional<DayRange>, previous);

    static const RecordList records = [] {
        RecordTexts& texts = RecordTexts::instance();
        const StringId apps[] = {texts.apps().intern(u"Invoicer"), texts.apps().intern(u"Planner"),
                                 texts.apps().intern(u" Timer"), texts.apps().intern(u"Timer")};
        const StringId users[] = {texts.users().intern(u"jdoe"), texts.users().intern(u" jdoe"),
                                  texts.users().intern(u"ann"),  texts.users().intern(u"--"),
                                  texts.users().intern(u""),     texts.users().intern(u"bob")};
        const StringId oses[] = {texts.oses().intern(u"Linux"), texts.oses().intern(u" Linux "),
                                 texts.oses().intern(u"macOS")};
        RecordList list;
        const auto add = [&list](std::int64_t d, int minute, bool utc, StringId app, StringId user,
                                 StringId os) {
            list.emplace_back(
                Timestamp(d * Timestamp::microsPerDay + minute * microsPerMinute, utc), app, user,
                os);
        };
        // Rare users first in the list but on late days, in the opposite order of their days.
        for (int i = 0; i < 8; ++i) {
            // Rare user i runs 17 × i days before 2025-06-20, so the first rare user in the list
            // has the latest day.
            add(day(2025, 6, 20) - i * 17, 600, false, apps[i % 4],
                texts.users().intern(QStringLiteral("rare%1").arg(i)), oses[i % 3]);
        }
        const std::int64_t first = day(2024, 12, 20);
        const std::int64_t last = day(2025, 6, 25);
        for (int i = 0; i < 60'000; ++i) {
            // Blocks of a thousand runs with the later days first.
            const std::int64_t d =
                first + (i / 1000) * 3 + (i % 1000 < 500 ? 1 : 0) + (i % 7 == 0 ? 2 : 0);
            // In April three runs in four get a user of their own, which makes April the month
            // with nearly one user per run.
            const bool april = d >= day(2025, 4, 1) && d <= day(2025, 4, 30);
            const StringId user = april && i % 4 != 0
                                      ? texts.users().intern(QStringLiteral("april%1").arg(i))
                                      : users[(i / 3) % 6];
            add(std::min(d, last), i % 1440, i % 9 == 0, apps[(i * 7) % 4], user,
                oses[(i / 5) % 3]);
        }
        return list;
    }();
    static const RecordIndex index(records);
    // The index must have built some cells; otherwise only the record path would be tested.
    QVERIFY(index.cells().cellCount() > 0);

    compareViews(index.count(filter), referenceViewCounts(records, filter));
    if (previous) {
        RecordFilter before = filter;
        // The earlier range replaces the filter's range, and the other parts of the filter stay as
        // they were.
        before.range = previous;
        QCOMPARE(index.totals(before), referencePeriodTotals(records, before));
        QCOMPARE(index.totals(filter), referencePeriodTotals(records, filter));
    }
}

void TestViewCounts::emptyRecords() {
    const RecordList records;
    const RecordIndex index(records);
    // No records means no day span.
    QVERIFY(!index.daySpan());
    // With no filter, the counts equal a default ViewCounts.
    compareViews(index.count({}), ViewCounts{});
    const RecordFilter week = filterOf(DayRange{day(2024, 1, 1), day(2024, 1, 7)});
    const ViewCounts view = index.count(week);
    QCOMPARE(view.total, 0);
    // A range's timeline still lists each of its seven days, each with 0.
    QCOMPARE(view.timeline.size(), std::size_t(7));
    compareViews(view, referenceViewCounts(records, week));
}

void TestViewCounts::csvQuotingAndOrder() {
    ViewCounts counts;
    counts.total = 7;
    counts.activeUsers = 2;
    counts.years = {{2024, 5}, {2025, 2}};
    counts.timeUnit = TimeUnit::day;
    counts.timeline = {{"2024-12-31", 5}, {"2025-01-01", 2}};
    counts.byDimension[Dimension::app] = {{"A,pp", 4}, {"Say \"hi\"", 2}, {"Two\nlines", 1}};
    counts.topAppUsers = {2, 1};
    counts.byDimension[Dimension::os] = {{"Zoë OS", 7}};
    counts.byDimension[Dimension::user] = {{"Émile", 6}, {"cr\rlf", 1}};

    // Keys containing a comma, a quote, a line feed or a carriage return are quoted, with inner
    // quotes doubled, while "Zoë OS" stays bare. topAppUsers fills the users column of apps by
    // position, so the third app, with no entry, leaves it empty.
    const QByteArray expected = "section,key,runs,users\n"
                                "total,,7,\n"
                                "activeUsers,,,2\n"
                                "year,2024,5,\n"
                                "year,2025,2,\n"
                                "day,2024-12-31,5,\n"
                                "day,2025-01-01,2,\n"
                                "app,\"A,pp\",4,2\n"
                                "app,\"Say \"\"hi\"\"\",2,1\n"
                                "app,\"Two\nlines\",1,\n"
                                "os,Zoë OS,7,\n"
                                "user,Émile,6,\n"
                                "user,\"cr\rlf\",1,\n";
    QCOMPARE(viewCsv(counts), expected);

    // The timeline section is named after the time unit, "day" or "month".
    counts.timeUnit = TimeUnit::month;
    counts.timeline = {{"2024-12", 5}};
    QVERIFY(viewCsv(counts).contains("\nmonth,2024-12,5,\n"));
}

QTEST_GUILESS_MAIN(TestViewCounts)
#include "tst_view_counts.moc"
