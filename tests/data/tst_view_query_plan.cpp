/*
 * Checks how a day range is split into whole years, whole months and leftover days, and how day
 * numbers convert to month numbers and back. Each row of the first table gives a queried range,
 * the span of days that has runs, and the year, month and day intervals splitRange must return.
 * The second table feeds single days through monthNumber and firstDayOfMonth.
 */
#include "support/records.h"

#include "data/clickhouse/view_query_plan.h"

#include <QTest>

// Registering these types lets QTest table columns hold them and lets QFETCH read them back.
Q_DECLARE_METATYPE(tallyscope::DayRange)
Q_DECLARE_METATYPE(tallyscope::TimePieces::Intervals)

namespace {

using namespace tallyscope;
using testing::day;
using Intervals = TimePieces::Intervals;

// Counts months as the expected intervals do, twelve per year with January as zero: month(2026,
// 12) is 2026 * 12 + 11 = 24323, and month(2027, 1) is one more.
std::int64_t month(std::int64_t year, int month) {
    return year * 12 + month - 1;
}

} // namespace

class TestViewQueryPlan : public QObject {
    Q_OBJECT

private slots:
    void rangesSplitIntoWholeYearsMonthsAndDays_data();
    void rangesSplitIntoWholeYearsMonthsAndDays();
    void monthNumbersRoundTrip_data();
    void monthNumbersRoundTrip();
};

void TestViewQueryPlan::rangesSplitIntoWholeYearsMonthsAndDays_data() {
    QTest::addColumn<DayRange>("range");
    QTest::addColumn<DayRange>("span");
    QTest::addColumn<Intervals>("years");
    QTest::addColumn<Intervals>("months");
    QTest::addColumn<Intervals>("days");

    // Runs end on 17 December 2026, so rows that end later in that year treat 2026 and its
    // December as complete.
    const DayRange span{day(2024, 1, 1), day(2026, 12, 17)};
    QTest::newRow("whole years") << DayRange{day(2024, 1, 1), day(2025, 12, 31)} << span
                                 << Intervals{{2024, 2025}} << Intervals{} << Intervals{};
    // Nothing after the last run: the current year and month count as whole.
    QTest::newRow("this year so far") << DayRange{day(2026, 1, 1), day(2026, 12, 31)} << span
                                      << Intervals{{2026, 2026}} << Intervals{} << Intervals{};
    // December runs only to the 17th, which is all of it the span covers, so it is read as one
    // month; 18 to 30 November is a ragged start and is read by day.
    QTest::newRow("last thirty days")
        << DayRange{day(2026, 11, 18), day(2026, 12, 17)} << span << Intervals{}
        << Intervals{{month(2026, 12), month(2026, 12)}}
        << Intervals{{day(2026, 11, 18), day(2026, 11, 30)}};
    QTest::newRow("twelve months over a year end")
        << DayRange{day(2025, 12, 18), day(2026, 12, 17)} << span << Intervals{{2026, 2026}}
        << Intervals{} << Intervals{{day(2025, 12, 18), day(2025, 12, 31)}};
    // 15 March and 12 June fall inside their months, so those edges are read by day and only April
    // and May are read as months.
    QTest::newRow("ninety days, months between")
        << DayRange{day(2025, 3, 15), day(2025, 6, 12)} << span << Intervals{}
        << Intervals{{month(2025, 4), month(2025, 5)}}
        << Intervals{{day(2025, 3, 15), day(2025, 3, 31)}, {day(2025, 6, 1), day(2025, 6, 12)}};
    QTest::newRow("years, months and days")
        << DayRange{day(2024, 11, 30), day(2026, 2, 2)} << span << Intervals{{2025, 2025}}
        << Intervals{{month(2024, 12), month(2024, 12)}, {month(2026, 1), month(2026, 1)}}
        << Intervals{{day(2024, 11, 30), day(2024, 11, 30)}, {day(2026, 2, 1), day(2026, 2, 2)}};
    QTest::newRow("a single day") << DayRange{day(2025, 7, 4), day(2025, 7, 4)} << span
                                  << Intervals{} << Intervals{}
                                  << Intervals{{day(2025, 7, 4), day(2025, 7, 4)}};
    // Years 2020 to 2023 lie before the span and give nothing. 2024 is not whole because the range
    // stops in August, but March holds every day from the 10th that can have runs, so March to
    // August come back as months.
    QTest::newRow("runs that start mid-year")
        << DayRange{day(2020, 1, 1), day(2024, 8, 31)}
        << DayRange{day(2024, 3, 10), day(2026, 1, 1)} << Intervals{}
        << Intervals{{month(2024, 3), month(2024, 8)}} << Intervals{};
    QTest::newRow("before every run") << DayRange{day(2000, 1, 1), day(2000, 12, 31)} << span
                                      << Intervals{} << Intervals{} << Intervals{};
    // Negative years must split like positive ones: year 0 is whole, January of year 1 is whole,
    // and the tail of December in year -1 is read by day.
    QTest::newRow("around the year 0")
        << DayRange{day(-1, 12, 15), day(1, 1, 31)} << DayRange{day(-5, 1, 1), day(5, 1, 1)}
        << Intervals{{0, 0}} << Intervals{{month(1, 1), month(1, 1)}}
        << Intervals{{day(-1, 12, 15), day(-1, 12, 31)}};
}

// A range reads whole years and months from the roll-ups and only its ragged ends day by day;
// a year or month counts as whole when the range holds all of it that can have runs.
void TestViewQueryPlan::rangesSplitIntoWholeYearsMonthsAndDays() {
    QFETCH(DayRange, range);
    QFETCH(DayRange, span);
    QFETCH(Intervals, years);
    QFETCH(Intervals, months);
    QFETCH(Intervals, days);
    const TimePieces pieces = splitRange(range, span);
    QCOMPARE(pieces.years, years);
    QCOMPARE(pieces.months, months);
    QCOMPARE(pieces.days, days);
}

void TestViewQueryPlan::monthNumbersRoundTrip_data() {
    QTest::addColumn<std::int64_t>("first");
    QTest::newRow("1970") << day(1970, 1, 1);
    QTest::newRow("2024, leap February") << day(2024, 2, 29);
    QTest::newRow("before the year 0") << day(-3, 7, 31);
    QTest::newRow("far ahead") << day(275000, 12, 31);
}

// Each day must land in a month whose first day is at or before it and whose next month starts
// after it. Converting that first day back must give the same month number, before year 0 and far
// ahead alike.
void TestViewQueryPlan::monthNumbersRoundTrip() {
    QFETCH(std::int64_t, first);
    const std::int64_t number = monthNumber(first);
    QVERIFY(firstDayOfMonth(number) <= first);
    QVERIFY(firstDayOfMonth(number + 1) > first);
    QCOMPARE(monthNumber(firstDayOfMonth(number)), number);
}

QTEST_GUILESS_MAIN(TestViewQueryPlan)
#include "tst_view_query_plan.moc"
