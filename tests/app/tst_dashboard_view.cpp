/*
 * Qt Test cases for the dashboard's view model and the page widgets it drives. The first cases
 * check small functions on their own: stored range texts, time keys turned into day ranges, and
 * period-change texts. The rest work through the Dashboard fixture: all-time counts, range
 * presets, custom and restored ranges, filters and their chips, chart clicks, drag scrolling, and
 * the day or month unit of the timeline. Many cases compare the figures shown with
 * referenceViewCounts or a RecordIndex for the same RecordFilter, so the page must agree with a
 * count made on its own. d.counted() waits for the view's count after each change, before anything
 * is compared.
 */
#include "app_root.h"
#include "dashboard_fixture.h"
#include "dashboard_probes.h"
#include "data/aggregates/day_range.h"
#include "data/aggregates/range_selection.h"
#include "data/aggregates/record_filter.h"
#include "data/aggregates/record_index.h"
#include "data/aggregates/view_counts.h"
#include "data/records/timestamp.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/form/orv_select.h"
#include "frame/components/form/orv_select_popup.h"
#include "frame/components/layout/orv_scroll_container_v2.h"
#include "frame/context/orv_build_context_extension.h"
#include "frame/recording_key_value_store.h"
#include "screens/dashboard_page.h"
#include "support/log_capture.h"
#include "support/records.h"
#include "support/view_filter.h"
#include "view/dashboard_view_model.h"
#include "widgets/charts/count_table_model.h"
#include "widgets/charts/monthly_chart.h"
#include "widgets/charts/os_legend.h"
#include "widgets/charts/os_pie_chart.h"
#include "widgets/charts/top_apps_chart.h"
#include "widgets/filters/filter_chips.h"
#include "widgets/range/range_picker.h"
#include "widgets/range/range_popup.h"
#include "widgets/summary/compact_count.h"
#include "widgets/summary/period_change.h"
#include "widgets/summary/section_title.h"
#include "widgets/summary/stat_card.h"
#include "widgets/summary/summary_row.h"
#include "widgets/users/user_list.h"
#include "widgets/users/user_list_model.h"

#include <QBarSet>
#include <QCalendarWidget>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <optional>

using namespace tallyscope;
using tallyscope::testing::beginRootCase;
using tallyscope::testing::cardTexts;
using tallyscope::testing::Dashboard;
using tallyscope::testing::day;
using tallyscope::testing::endRootCase;
using tallyscope::testing::LogCapture;
using tallyscope::testing::RecordingKeyValueStore;
using tallyscope::testing::RunAt;
using tallyscope::testing::settle;
using tallyscope::testing::viewFilter;

// Registers the two enums with the meta-type system, so they can be test data columns and be read
// with QFETCH.
Q_DECLARE_METATYPE(RangePreset)
Q_DECLARE_METATYPE(PeriodChange::Direction)

namespace {

// FakeClock's instant, noon UTC: the same calendar day in every time zone from -11 to +11.
const std::int64_t today = day(2026, 6, 15);

// A run at 10:00 local time, `daysAgo` days before today.
UsageRecord runAgo(int daysAgo, const QString& app, const QString& user,
                   const QString& os = u"Windows"_qs) {
    // at(10) puts the run at 10:00 on that day, well away from either end of the day.
    return RunAt(today - daysAgo).at(10).app(app).user(user).os(os);
}

// Runs over two months up to today: Invoicer on Windows by amy and bob, Mail on Linux by
// carol, a run of nobody in particular, and older runs of 2025.
RecordList mixedRecords() {
    // 40 Invoicer runs on each of the last 40 days, 20 by amy and 20 by bob. There are 10 Mail
    // runs by carol every third day back to 27 days ago, one Mail run by "--", and one Ledger run
    // 300 days ago, which falls in August 2025. That makes 52 runs: 1 in 2025, 51 in 2026, and
    // three apps.
    RecordList records;
    for (int i = 0; i < 40; ++i) {
        records.push_back(runAgo(i, u"Invoicer"_qs, i % 2 ? u"amy"_qs : u"bob"_qs));
    }
    for (int i = 0; i < 10; ++i) {
        records.push_back(runAgo(i * 3, u"Mail"_qs, u"carol"_qs, u"Linux"_qs));
    }
    records.push_back(runAgo(2, u"Mail"_qs, u"--"_qs, u"Linux"_qs));
    records.push_back(runAgo(300, u"Ledger"_qs, u"dave"_qs, u"macOS"_qs));
    return records;
}

// Chooses the entry at `index` of the range picker's list, as a click would.
void chooseRangeEntry(RangePicker* picker, int index) {
    // Opens the select's popup and settles, so the popup's items exist before one of them is
    // clicked.
    picker->select()->openPopup();
    settle();
    QVERIFY(picker->select()->popup() != nullptr);
    picker->select()->popup()->items().at(index)->click();
    settle();
}

// The bars of a chart as key=runs, in order.
QStringList barTexts(const CountBarChart& chart) {
    // Pairs each key with its bar's value in chart order, for example "2026-05=40".
    QStringList texts;
    for (qsizetype i = 0; i < chart.keys().size(); ++i) {
        texts << chart.keys().at(i) + u'=' + QString::number(chart.barSet()->at(i));
    }
    return texts;
}

// Formats the first min(limit, size) pairs as key=runs. A limit above the size lists every pair.
QStringList countTexts(const TextCounts& counts, std::size_t limit) {
    QStringList texts;
    for (std::size_t i = 0; i < std::min(limit, counts.size()); ++i) {
        texts << counts[i].first + u'=' + QString::number(counts[i].second);
    }
    return texts;
}

// The charts show the view: every time key, the top applications and the systems.
void checkCharts(const DashboardViewModel& model, const DashboardPage& screen) {
    // The timeline must show every key, and day bars exactly when the time unit is days. The apps
    // chart shows only the first appLimit apps, while the OS table lists every system.
    const ViewCounts& view = model.figures().counts;
    QCOMPARE(barTexts(*screen.monthlyChart()), countTexts(view.timeline, view.timeline.size()));
    QCOMPARE(screen.monthlyChart()->showsDays(), view.timeUnit == TimeUnit::day);
    QCOMPARE(barTexts(*screen.topAppsChart()),
             countTexts(view.byDimension[Dimension::app], TopAppsChart::appLimit));
    const CountTableModel& oses = *screen.osPieChart()->tableModel();
    QStringList shown;
    for (qsizetype i = 0; i < oses.keys().size(); ++i) {
        shown << oses.keys().at(i) + u'=' + QString::number(oses.runs().at(i));
    }
    QCOMPARE(shown,
             countTexts(view.byDimension[Dimension::os], view.byDimension[Dimension::os].size()));
}

// Returns -1 when the chart has no such key.
int indexOfKey(const CountBarChart& chart, const QString& key) {
    return static_cast<int>(chart.keys().indexOf(key));
}

} // namespace

class TestDashboardView : public QObject {
    Q_OBJECT

private slots:
    void init() { beginRootCase(); }
    void cleanup() { endRootCase(); }

    // Valid texts give a selection, and anything else gives no selection. The invalid rows are an
    // unknown preset, an empty text, custom without days or with just one, a date that does not
    // exist, a date without zero padding, and an end before the start.
    void storedRangeTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<RangeSelection>>("selection");
        QTest::newRow("all time") << u"allTime"_qs << std::optional(RangeSelection{});
        QTest::newRow("last 30 days")
            << u"last30Days"_qs << std::optional(RangeSelection{RangePreset::last30Days, {}});
        QTest::newRow("last 12 months")
            << u"last12Months"_qs << std::optional(RangeSelection{RangePreset::last12Months, {}});
        QTest::newRow("custom over a year end")
            << u"custom:2025-12-30/2026-01-02"_qs
            << std::optional(RangeSelection::customDays({day(2025, 12, 30), day(2026, 1, 2)}));
        QTest::newRow("custom of one leap day")
            << u"custom:2024-02-29/2024-02-29"_qs
            << std::optional(RangeSelection::customDays({day(2024, 2, 29), day(2024, 2, 29)}));
        QTest::newRow("unknown preset") << u"lastWeek"_qs << std::optional<RangeSelection>();
        QTest::newRow("empty") << QString() << std::optional<RangeSelection>();
        QTest::newRow("custom without days") << u"custom"_qs << std::optional<RangeSelection>();
        QTest::newRow("custom with one day")
            << u"custom:2025-03-01"_qs << std::optional<RangeSelection>();
        QTest::newRow("no such date")
            << u"custom:2025-02-29/2025-03-01"_qs << std::optional<RangeSelection>();
        QTest::newRow("short date")
            << u"custom:2025-03-01/2025-3-05"_qs << std::optional<RangeSelection>();
        QTest::newRow("ends before it starts")
            << u"custom:2025-03-02/2025-03-01"_qs << std::optional<RangeSelection>();
    }

    void storedRangeTexts() {
        QFETCH(QString, text);
        QFETCH(std::optional<RangeSelection>, selection);
        // A text that parses must also be written back exactly as it was, so each valid row is a
        // round trip.
        QCOMPARE(rangeSelectionFromText(text), selection);
        if (selection) {
            QCOMPARE(storedRangeText(*selection), text);
        }
    }

    // A YYYY-MM key covers its whole month, with leap years taken into account. A YYYY-MM-DD key
    // covers that single day. Month 13, 29 February of a common year, a bare year and plain text
    // give no range.
    void timeKeys_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<std::optional<DayRange>>("days");
        QTest::newRow("leap February")
            << u"2024-02"_qs << std::optional(DayRange{day(2024, 2, 1), day(2024, 2, 29)});
        QTest::newRow("common February")
            << u"2025-02"_qs << std::optional(DayRange{day(2025, 2, 1), day(2025, 2, 28)});
        QTest::newRow("December") << u"2025-12"_qs
                                  << std::optional(DayRange{day(2025, 12, 1), day(2025, 12, 31)});
        QTest::newRow("a day") << u"2025-07-04"_qs
                               << std::optional(DayRange{day(2025, 7, 4), day(2025, 7, 4)});
        QTest::newRow("month 13") << u"2025-13"_qs << std::optional<DayRange>();
        QTest::newRow("29 February 2025") << u"2025-02-29"_qs << std::optional<DayRange>();
        QTest::newRow("a year") << u"2025"_qs << std::optional<DayRange>();
        QTest::newRow("text") << u"Invoicer"_qs << std::optional<DayRange>();
    }

    void timeKeys() {
        QFETCH(QString, key);
        QFETCH(std::optional<DayRange>, days);
        QCOMPARE(daysOfTimeKey(key), days);
    }

    // The change is current against previous, in whole percent. For example, 112 against 100 is ▲
    // 12 %. 1004 against 1000 is 0.4 %, rounded to 0 and counted as flat, while 1005 is 0.5 %,
    // rounded away from zero to ▲ 1 %. A previous of 0 always gives the dash and noBase, whatever
    // the current value.
    void periodChanges_data() {
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("previous");
        QTest::addColumn<QString>("text");
        QTest::addColumn<PeriodChange::Direction>("direction");
        using D = PeriodChange::Direction;
        QTest::newRow("up") << 112LL << 100LL << u"\u25b2 12 %"_qs << D::up;
        QTest::newRow("down") << 97LL << 100LL << u"\u25bc 3 %"_qs << D::down;
        QTest::newRow("same") << 40LL << 40LL << u"0 %"_qs << D::flat;
        QTest::newRow("rounds to zero") << 1004LL << 1000LL << u"0 %"_qs << D::flat;
        QTest::newRow("half rounds away") << 1005LL << 1000LL << u"\u25b2 1 %"_qs << D::up;
        QTest::newRow("to nothing") << 0LL << 10LL << u"\u25bc 100 %"_qs << D::down;
        QTest::newRow("many times") << 250LL << 10LL << u"\u25b2 2400 %"_qs << D::up;
        QTest::newRow("nothing before") << 5LL << 0LL << u"\u2013"_qs << D::noBase;
        QTest::newRow("nothing at all") << 0LL << 0LL << u"\u2013"_qs << D::noBase;
    }

    void periodChanges() {
        QFETCH(qint64, current);
        QFETCH(qint64, previous);
        QFETCH(QString, text);
        QFETCH(PeriodChange::Direction, direction);
        QCOMPARE(periodChange(current, previous), (PeriodChange{direction, text}));
    }

    // At all time without filters the view is the index's count of everything, and the
    // summary shows no comparison.
    void allTimeShowsEverything() {
        // The reference count is taken from the raw records with an empty filter.
        const RecordList records = mixedRecords();
        Dashboard d(records);
        QVERIFY(d.view()->shownRequest().filter.isAllTimeUnfiltered());
        QCOMPARE(d.view()->figures().counts, referenceViewCounts(records, RecordFilter{}));
        QCOMPARE(cardTexts(*d.page()->summaryRow()),
                 QStringList({"Total Runs=52", "2025=1", "2026=51", "Apps=3"}));
        // The active-users card is checked apart from the other cards, because cardTexts does not
        // read it.
        StatCard* active = d.page()->summaryRow()->activeUsersCard();
        QCOMPARE(active->label() + u'=' + active->value(), u"Active users=4"_qs);
        // All time has no previous period, so neither card has a change, a change label or a
        // tooltip.
        for (const StatCard* card : {d.page()->summaryRow()->cards().first(), active}) {
            QVERIFY(!card->change());
            QVERIFY(!card->changeLabel()->isVisible());
            QVERIFY(card->toolTip().isEmpty());
        }
        QVERIFY(!d.page()->filterChips()->isVisible());
        QCOMPARE(d.page()->title(), u"Orv - tallyscope - All Users"_qs);
        QCOMPARE(d.page()->rangePicker()->select()->value()->text, u"All time"_qs);
    }

    // The time chart's title says what its bars are: days for a range of up to 92 days,
    // months otherwise; a switch of language keeps the unit.
    void timeChartTitleNamesItsUnit_data() {
        // language is the starting language, title is the section title expected in it, and
        // otherTitle is the same unit's title in the other language.
        QTest::addColumn<QString>("language");
        QTest::addColumn<RangePreset>("preset");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("otherTitle");
        QTest::newRow("all time") << u"en_US"_qs << RangePreset::allTime << u"Monthly activity"_qs
                                  << u"Maandelijkse activiteit"_qs;
        QTest::newRow("7 days") << u"en_US"_qs << RangePreset::last7Days << u"Daily activity"_qs
                                << u"Dagelijkse activiteit"_qs;
        QTest::newRow("90 days") << u"en_US"_qs << RangePreset::last90Days << u"Daily activity"_qs
                                 << u"Dagelijkse activiteit"_qs;
        QTest::newRow("12 months") << u"en_US"_qs << RangePreset::last12Months
                                   << u"Monthly activity"_qs << u"Maandelijkse activiteit"_qs;
        QTest::newRow("30 days, Dutch") << u"nl_NL"_qs << RangePreset::last30Days
                                        << u"Dagelijkse activiteit"_qs << u"Daily activity"_qs;
        QTest::newRow("this year, Dutch")
            << u"nl_NL"_qs << RangePreset::thisYear << u"Maandelijkse activiteit"_qs
            << u"Monthly activity"_qs;
    }

    void timeChartTitleNamesItsUnit() {
        QFETCH(QString, language);
        QFETCH(RangePreset, preset);
        QFETCH(QString, title);
        QFETCH(QString, otherTitle);
        Dashboard d(mixedRecords(), {1280, 960}, language);
        // Keeps a pointer to the section title from before any change, so the test checks that
        // this same widget is retitled rather than replaced.
        SectionTitle* shown = d.page()->sectionTitles().first();
        d.view()->setRange({preset, {}});
        QVERIFY(d.counted());
        QCOMPARE(shown->title(), title);
        // Switches to the other language, whichever language the case started in.
        d.root->locale.setLocale(language == u"en_US"_qs ? u"nl_NL"_qs : u"en_US"_qs);
        settle();
        QCOMPARE(shown->title(), otherTitle);
        // Back to all time: months again.
        d.view()->setRange({});
        QVERIFY(d.counted());
        // In the switched language, all time titles the chart by months again.
        QCOMPARE(shown->title(),
                 language == u"en_US"_qs ? u"Maandelijkse activiteit"_qs : u"Monthly activity"_qs);
    }

    // Every change of range, filter or user counts the view once, equal to the reference
    // counts of the same filter, and pushes it into the summary and the user list.
    void viewFollowsEveryChange() {
        // The spy counts countsChanged signals. check expects exactly one per step and then clears
        // the spy.
        const RecordList records = mixedRecords();
        Dashboard d(records);
        QSignalSpy answers(d.view(), &DashboardViewModel::countsChanged);
        // Each step's filter must be the one shown, and its counts must equal the reference for
        // that filter. The total, the active-user card and the user list must all follow those
        // counts.
        const auto check = [&](const RecordFilter& expected) {
            d.counted();
            QCOMPARE(answers.size(), 1);
            answers.clear();
            const ViewCounts& view = d.view()->figures().counts;
            QCOMPARE(d.view()->shownRequest().filter, expected);
            QCOMPARE(view, referenceViewCounts(records, expected));
            QCOMPARE(d.page()->summaryRow()->cards().first()->value(), _fmt(view.total));
            QCOMPARE(d.page()->summaryRow()->activeUsersCard()->value(), _fmt(view.activeUsers));
            // Only users with runs are listed, a selected one without any too.
            QCOMPARE(d.page()->userList()->model()->counts(), view.byDimension[Dimension::user]);
        };
        // The week is computed from the same fixed today that the view uses.
        const DayRange week = *presetRange(RangePreset::last7Days, today);
        d.view()->setRange({RangePreset::last7Days, {}});
        check(viewFilter(week));
        d.view()->addFilter(Dimension::app, u"Mail"_qs);
        check(viewFilter(week, {u"Mail"_qs}));
        d.view()->addFilter(Dimension::os, u"Windows"_qs);
        // Every part must match: no Mail run is on Windows.
        check(viewFilter(week, {u"Mail"_qs}, {u"Windows"_qs}));
        QCOMPARE(d.view()->figures().counts.total, 0);
        d.view()->addFilter(Dimension::app, u"Invoicer"_qs);
        check(viewFilter(week, {u"Mail"_qs, u"Invoicer"_qs}, {u"Windows"_qs}));
        d.tapUser(u"amy"_qs);
        check(viewFilter(week, {u"Mail"_qs, u"Invoicer"_qs}, {u"Windows"_qs}, u"amy"_qs));
        d.view()->removeFilter(Dimension::app, u"Mail"_qs);
        check(viewFilter(week, {u"Invoicer"_qs}, {u"Windows"_qs}, u"amy"_qs));
        // carol has no Invoicer runs: she stays selected with nothing in view, unlisted, and no
        // entry is highlighted.
        d.view()->selectUser(u"carol"_qs);
        check(viewFilter(week, {u"Invoicer"_qs}, {u"Windows"_qs}, u"carol"_qs));
        QCOMPARE(d.view()->figures().counts.total, 0);
        const UserListModel* model = d.page()->userList()->model();
        QCOMPARE(model->rowOf(u"carol"_qs), -1);
        QCOMPARE(model->selectedRow(), -1);
        QVERIFY(d.page()->title().contains(u"carol"_qs));
        d.view()->clearFilters();
        check(viewFilter(week, {}, {}, u"carol"_qs));
        // Two changes made before the count runs still give a single countsChanged, since check
        // expects exactly one.
        d.view()->selectUser(std::nullopt);
        d.view()->setRange({});
        check(RecordFilter{});
        // Back to all time and no filter, the summary shows the same figures as at the start.
        QCOMPARE(cardTexts(*d.page()->summaryRow()),
                 QStringList({"Total Runs=52", "2025=1", "2026=51", "Apps=3"}));
    }

    void rangePresetsFromThePicker_data() {
        // entry is the row in the picker's list, shown and dutch are its labels in English and
        // Dutch, and stored is the text written to the store.
        QTest::addColumn<int>("entry");
        QTest::addColumn<RangePreset>("preset");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("dutch");
        QTest::addColumn<QString>("stored");
        QTest::newRow("last 7 days") << 1 << RangePreset::last7Days << u"Last 7 days"_qs
                                     << u"Laatste 7 dagen"_qs << u"last7Days"_qs;
        QTest::newRow("this month") << 4 << RangePreset::thisMonth << u"This month"_qs
                                    << u"Deze maand"_qs << u"thisMonth"_qs;
        QTest::newRow("last month") << 5 << RangePreset::lastMonth << u"Last month"_qs
                                    << u"Vorige maand"_qs << u"lastMonth"_qs;
        QTest::newRow("last year")
            << 7 << RangePreset::lastYear << u"Last year"_qs << u"Vorig jaar"_qs << u"lastYear"_qs;
        QTest::newRow("last 12 months") << 8 << RangePreset::last12Months << u"Last 12 months"_qs
                                        << u"Laatste 12 maanden"_qs << u"last12Months"_qs;
    }

    void rangePresetsFromThePicker() {
        QFETCH(int, entry);
        QFETCH(RangePreset, preset);
        QFETCH(QString, shown);
        QFETCH(QString, dutch);
        QFETCH(QString, stored);
        // install puts in a store that records each write as "key=value", so the test can see
        // exactly what the picker saved.
        const auto store = RecordingKeyValueStore::install();
        const RecordList records = mixedRecords();
        Dashboard d(records);
        chooseRangeEntry(d.page()->rangePicker(), entry);
        QCOMPARE(d.view()->range(), (RangeSelection{preset, {}}));
        // The filter's range and the previous period are computed from the same preset and the
        // fixed today, and compared with what the view requested.
        const std::optional<DayRange> days = presetRange(preset, today);
        QCOMPARE(d.view()->shownRequest().filter.range, days);
        QCOMPARE(d.view()->shownRequest().previous, previousRange(preset, *days));
        QCOMPARE(d.view()->figures().counts, referenceViewCounts(records, viewFilter(days)));
        QCOMPARE(d.page()->rangePicker()->select()->value()->text, shown);
        // Choosing an entry writes the range just once.
        QCOMPARE(store->writes, QStringList({u"dashboard.range="_qs + stored}));
        d.root->locale.setLocale(u"nl_NL"_qs);
        // A locale switch translates the label of the chosen preset without changing the range.
        d.counted();
        QCOMPARE(d.page()->rangePicker()->select()->value()->text, dutch);
        d.root->locale.setLocale(u"en_US"_qs);
        d.counted();
        // Back to all time through the first entry.
        chooseRangeEntry(d.page()->rangePicker(), 0);
        QVERIFY(d.view()->shownRequest().filter.isAllTimeUnfiltered());
        QCOMPARE(store->writes.last(), u"dashboard.range=allTime"_qs);
    }

    void customRangeFromThePopup() {
        const auto store = RecordingKeyValueStore::install();
        const RecordList records = mixedRecords();
        Dashboard d(records);
        RangePicker* picker = d.page()->rangePicker();
        // Entry 9 opens the custom-range popup instead of setting a preset.
        chooseRangeEntry(picker, 9);
        QVERIFY(QTest::qWaitFor([&] { return picker->popup() != nullptr; }));
        RangePopup* popup = picker->popup();
        QVERIFY(popup->isVisible());
        // It starts on every day with records.
        QCOMPARE(popup->days(), (DayRange{today - 300, today}));
        // A first day after the last one moves the last one along.
        popup->toCalendar()->setSelectedDate(QDate(2026, 5, 25));
        popup->fromCalendar()->setSelectedDate(QDate(2026, 6, 1));
        QCOMPARE(popup->toCalendar()->selectedDate(), QDate(2026, 6, 1));
        popup->fromCalendar()->setSelectedDate(QDate(2026, 5, 20));
        popup->toCalendar()->setSelectedDate(QDate(2026, 6, 2));
        d.click(popup->okButton());
        d.counted();
        QVERIFY(!picker->popup());
        // 20 May to 2 June is 14 days, so the previous period is the 14 days before it, 6 to 19
        // May.
        const DayRange chosen{day(2026, 5, 20), day(2026, 6, 2)};
        QCOMPARE(d.view()->range(), RangeSelection::customDays(chosen));
        QCOMPARE(d.view()->shownRequest().filter.range, std::optional(chosen));
        // The same number of days just before.
        QCOMPARE(d.view()->shownRequest().previous,
                 std::optional(DayRange{day(2026, 5, 6), day(2026, 5, 19)}));
        // The label is the two dates in the picker's short locale format, joined by an en dash.
        const QLocale locale = picker->locale();
        QCOMPARE(picker->select()->value()->text,
                 locale.toString(QDate(2026, 5, 20), QLocale::ShortFormat) + u" \u2013 "_qs +
                     locale.toString(QDate(2026, 6, 2), QLocale::ShortFormat));
        QCOMPARE(store->writes, QStringList({u"dashboard.range=custom:2026-05-20/2026-06-02"_qs}));

        // Cancel and Escape choose nothing.
        picker->openCustomRange();
        d.counted();
        d.click(picker->popup()->cancelButton());
        d.counted();
        QVERIFY(!picker->popup());
        // Reopening the popup shows the chosen range again, and Escape closes it with the range
        // unchanged.
        picker->openCustomRange();
        d.counted();
        QCOMPARE(picker->popup()->days(), chosen);
        QTest::keyClick(picker->popup(), Qt::Key_Escape);
        d.counted();
        QVERIFY(!picker->popup());
        QCOMPARE(d.view()->range(), RangeSelection::customDays(chosen));
        // Neither cancel nor Escape writes anything, so the store holds the one write from OK.
        QCOMPARE(store->writes.size(), 1);
    }

    void rangeRestoredAtStart_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<RangeSelection>("range");
        QTest::newRow("preset") << u"last30Days"_qs << RangeSelection{RangePreset::last30Days, {}};
        QTest::newRow("custom") << u"custom:2025-12-30/2026-01-02"_qs
                                << RangeSelection::customDays({day(2025, 12, 30), day(2026, 1, 2)});
        // Text that names no range falls back to all time.
        QTest::newRow("unreadable") << u"fortnight"_qs << RangeSelection{};
    }

    // deferAnswers makes the store answer later, so the stored range arrives only after the
    // dashboard has started.
    void rangeRestoredAtStart() {
        QFETCH(QString, stored);
        QFETCH(RangeSelection, range);
        const auto store = RecordingKeyValueStore::install();
        store->values.insert(u"dashboard.range"_qs, stored);
        store->deferAnswers = true;
        // Captures the view model's log lines. A warning with "names no range" must appear exactly
        // when the stored text fell back to all time.
        const LogCapture log("DashboardViewModel");
        Dashboard d(mixedRecords());
        d.counted();
        QCOMPARE(d.view()->range(), range);
        QCOMPARE(d.view()->shownRequest().filter.range, range.days(today));
        // Restoring writes nothing back.
        QVERIFY(store->writes.isEmpty());
        const bool warned = std::any_of(
            LogCapture::lines().cbegin(), LogCapture::lines().cend(),
            [](const auto& line) { return line.message.contains(u"names no range"_qs); });
        // Valid stored texts give no such warning.
        QCOMPARE(warned, range == RangeSelection{});
    }

    // A range picked before the stored one has been read is the one that stays.
    void pickedRangeWinsOverTheStoredOne() {
        // The store holds lastYear but answers late. The range picked straight away must not be
        // overwritten when that answer arrives.
        const auto store = RecordingKeyValueStore::install();
        store->values.insert(u"dashboard.range"_qs, u"lastYear"_qs);
        store->deferAnswers = true;
        Dashboard d(mixedRecords());
        d.view()->setRange({RangePreset::last7Days, {}});
        d.counted();
        QCOMPARE(d.view()->range(), (RangeSelection{RangePreset::last7Days, {}}));
    }

    void comparisonWithThePreviousPeriod_data() {
        // current and previous are the number of runs in the last 7 days and in the 7 days before.
        // For example, 6 against 4 is ▲ 50 % and 3 against 4 is ▼ 25 %.
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("previous");
        QTest::addColumn<QString>("text");
        QTest::addColumn<PeriodChange::Direction>("direction");
        using D = PeriodChange::Direction;
        QTest::newRow("up") << 6 << 4 << u"\u25b2 50 %"_qs << D::up;
        QTest::newRow("down") << 3 << 4 << u"\u25bc 25 %"_qs << D::down;
        QTest::newRow("same") << 4 << 4 << u"0 %"_qs << D::flat;
        QTest::newRow("nothing before") << 4 << 0 << u"\u2013"_qs << D::noBase;
    }

    // Last 7 days against the 7 before: runs by one user each, so runs and active users move
    // alike.
    void comparisonWithThePreviousPeriod() {
        // Each run has its own user, named by its index, so the run count and the active-user
        // count are the same in each period and both cards show the same change.
        QFETCH(int, current);
        QFETCH(int, previous);
        QFETCH(QString, text);
        QFETCH(PeriodChange::Direction, direction);
        using D = PeriodChange::Direction;
        RecordList records;
        for (int i = 0; i < current; ++i) {
            // Current runs fall on days 0 to current - 1 ago, and previous runs on days 7 onward.
            records.push_back(runAgo(i, u"Invoicer"_qs, QString::number(i)));
        }
        for (int i = 0; i < previous; ++i) {
            records.push_back(runAgo(7 + i, u"Invoicer"_qs, QString::number(i)));
        }
        Dashboard d(records);
        d.view()->setRange({RangePreset::last7Days, {}});
        d.counted();
        const OrvCustomerScheme& scheme = customerScheme(d.page());
        for (StatCard* card :
             {d.page()->summaryRow()->cards().first(), d.page()->summaryRow()->activeUsersCard()}) {
            QCOMPARE(card->change(), std::optional(PeriodChange{direction, text}));
            QVERIFY(card->changeLabel()->isVisible());
            QCOMPARE(card->changeLabel()->text(), text);
            const QColor color = card->changeLabel()->palette().color(QPalette::WindowText);
            // Up is shown in the scheme's success colour and down in its danger colour. Flat and
            // noBase keep the card's own text colour.
            if (direction == D::up) {
                QCOMPARE(color, scheme.successColor());
            } else if (direction == D::down) {
                QCOMPARE(color, scheme.dangerColor());
            } else {
                QCOMPARE(color, card->palette().color(QPalette::WindowText));
            }
            const QLocale locale = d.page()->summaryRow()->locale();
            const auto date = [&](int daysAgo) {
                const QDate date = QDate(2026, 6, 15).addDays(-daysAgo);
                return locale.toString(date, QLocale::ShortFormat);
            };
            // The tooltip names both periods with their short dates. This period is 6 days ago to
            // today, and the previous one is 13 to 7 days ago, each with its run count.
            QCOMPARE(card->toolTip(),
                     u"This period (%1 \u2013 %2): %3\nPrevious period (%4 \u2013 %5): %6"_qs.arg(
                         date(6), date(0), QString::number(current), date(13), date(7),
                         QString::number(previous)));
        }
        // The theme switch keeps the colours the scheme's.
        d.root->darkMode.toggleMode();
        d.counted();
        // The danger colour is read from the scheme again after the toggle, so the label must
        // follow the new theme's colour.
        if (direction == D::down) {
            const QColor color =
                d.page()->summaryRow()->cards().first()->changeLabel()->palette().color(
                    QPalette::WindowText);
            QCOMPARE(color, customerScheme(d.page()).dangerColor());
        }
        d.view()->setRange({});
        d.counted();
        // All time again: there is no previous period, so the change label is hidden.
        QVERIFY(!d.page()->summaryRow()->cards().first()->changeLabel()->isVisible());
    }

    void filterChips() {
        Dashboard d(mixedRecords());
        FilterChips* chips = d.page()->filterChips();
        d.view()->addFilter(Dimension::app, u"Invoicer"_qs);
        d.counted();
        QVERIFY(chips->isVisible());
        // A chip reads "dimension: key ×", and the title adds a middle dot with the number of
        // filters.
        QCOMPARE(chips->chipTexts(), QStringList({u"App: Invoicer \u00d7"_qs}));
        QCOMPARE(d.page()->title(), u"Orv - tallyscope - All Users \u00b7 1 filter"_qs);
        // The same key again adds nothing.
        d.view()->addFilter(Dimension::app, u"Invoicer"_qs);
        d.view()->addFilter(Dimension::os, u"Windows"_qs);
        d.view()->addFilter(Dimension::os, u"Windows"_qs);
        d.counted();
        QCOMPARE(chips->chipTexts(),
                 QStringList({u"App: Invoicer \u00d7"_qs, u"OS: Windows \u00d7"_qs}));
        QCOMPARE(d.page()->title(), u"Orv - tallyscope - All Users \u00b7 2 filters"_qs);
        d.root->locale.setLocale(u"nl_NL"_qs);
        d.counted();
        // In Dutch the OS chip's dimension name is translated, while "App" stays the same.
        QCOMPARE(chips->chipTexts(), QStringList({u"App: Invoicer \u00d7"_qs,
                                                  u"Besturingssysteem: Windows \u00d7"_qs}));
        QCOMPARE(static_cast<QLabel*>(chips->clearButton()->child())->text(), u"Filters wissen"_qs);
        QCOMPARE(d.page()->title(), u"Orv - tallyscope - Alle gebruikers \u00b7 2 filters"_qs);
        d.root->locale.setLocale(u"en_US"_qs);
        d.counted();
        // A click on a chip removes its filter; Space on a focused chip does too.
        d.click(chips->chips().first());
        d.counted();
        QCOMPARE(chips->chipTexts(), QStringList({u"OS: Windows \u00d7"_qs}));
        QCOMPARE(d.view()->shownRequest().filter.keys[Dimension::os], QStringList({u"Windows"_qs}));
        d.view()->addFilter(Dimension::app, u"Mail"_qs);
        d.counted();
        // The App chip comes before the OS chip even though it was added later, so the chips
        // follow the dimension order rather than the order of adding.
        QCOMPARE(chips->chipTexts(),
                 QStringList({u"App: Mail \u00d7"_qs, u"OS: Windows \u00d7"_qs}));
        chips->chips().first()->control()->setFocus();
        QTest::keyClick(chips->chips().first()->control(), Qt::Key_Space);
        d.counted();
        QCOMPARE(chips->chipTexts(), QStringList({u"OS: Windows \u00d7"_qs}));
        d.view()->addFilter(Dimension::app, u"Mail"_qs);
        d.counted();
        QCOMPARE(chips->chips().size(), 2);
        // The clear button removes every filter and hides the chips.
        d.click(chips->clearButton());
        d.counted();
        QVERIFY(d.view()->shownRequest().filter.keys[Dimension::app].isEmpty());
        QVERIFY(d.view()->shownRequest().filter.keys[Dimension::os].isEmpty());
        QVERIFY(!chips->isVisible());
        QVERIFY(chips->chips().isEmpty());
        QCOMPARE(d.page()->title(), u"Orv - tallyscope - All Users"_qs);
    }

    // Clearing the filters keeps the range and the selected user.
    void clearFiltersKeepsRangeAndUser() {
        Dashboard d(mixedRecords());
        d.view()->setRange({RangePreset::last30Days, {}});
        d.view()->selectUser(u"amy"_qs);
        d.view()->addFilter(Dimension::os, u"Linux"_qs);
        d.view()->clearFilters();
        // Only one count is awaited after all four changes, and the request must then hold the
        // 30-day range, the user, and no keys.
        d.counted();
        QCOMPARE(d.view()->shownRequest().filter,
                 viewFilter(presetRange(RangePreset::last30Days, today), {}, {}, u"amy"_qs));
        QCOMPARE(d.page()->title(), u"Orv - tallyscope - amy"_qs);
    }

    void narrowToTimeKeys_data() {
        // A month key narrows to the whole month and a day key to that single day. Any other key
        // leaves the range as it was.
        QTest::addColumn<QString>("key");
        QTest::addColumn<std::optional<DayRange>>("days");
        QTest::newRow("month") << u"2026-05"_qs
                               << std::optional(DayRange{day(2026, 5, 1), day(2026, 5, 31)});
        QTest::newRow("day") << u"2026-06-03"_qs
                             << std::optional(DayRange{day(2026, 6, 3), day(2026, 6, 3)});
        QTest::newRow("neither") << u"Invoicer"_qs << std::optional<DayRange>();
    }

    void narrowToTimeKeys() {
        QFETCH(QString, key);
        QFETCH(std::optional<DayRange>, days);
        const RecordList records = mixedRecords();
        Dashboard d(records);
        d.view()->narrowToTimeKey(key);
        d.counted();
        QCOMPARE(d.view()->shownRequest().filter.range, days);
        QCOMPARE(d.view()->figures().counts, referenceViewCounts(records, viewFilter(days)));
        // Only a key that parses becomes a custom range.
        if (days) {
            QCOMPARE(d.view()->range(), RangeSelection::customDays(*days));
        }
    }

    // A click on a chart narrows the view to what was clicked: a time bar the range, a top-apps
    // bar an application filter, an OS slice or legend entry a system filter. The figures are
    // those of the index for the same filter, and the charts show them.
    void chartClicksFilterTheView() {
        // The RecordIndex over the same records is a second reference that the view's figures must
        // match.
        const RecordList records = mixedRecords();
        const RecordIndex index(records);
        Dashboard d(records);
        DashboardPage& screen = *d.page();
        DashboardViewModel& view = *d.view();
        const auto check = [&](const RecordFilter& expected) {
            d.counted();
            QCOMPARE(view.shownRequest().filter, expected);
            QCOMPARE(view.figures().counts, index.count(expected));
            QCOMPARE(screen.summaryRow()->cards().first()->value(),
                     _fmt(index.count(expected).total));
            checkCharts(view, screen);
        };
        check(RecordFilter{});
        // At all time the month labels do not all fit.
        QVERIFY(!screen.monthlyChart()->fitsLabels());

        const int may = indexOfKey(*screen.monthlyChart(), u"2026-05"_qs);
        QVERIFY(may >= 0);
        // Emitting the bar set's clicked signal stands in for a click on the May bar. It narrows
        // to May, and the chart then shows May's 31 day bars.
        emit screen.monthlyChart()->barSet()->clicked(may);
        const DayRange mayDays{day(2026, 5, 1), day(2026, 5, 31)};
        check(viewFilter(mayDays));
        QCOMPARE(view.range(), RangeSelection::customDays(mayDays));
        QVERIFY(screen.monthlyChart()->showsDays());
        QCOMPARE(screen.monthlyChart()->keys().size(), 31);

        // A day bar narrows the range to that day.
        emit screen.monthlyChart()->barSet()->clicked(
            indexOfKey(*screen.monthlyChart(), u"2026-05-20"_qs));
        const DayRange may20{day(2026, 5, 20), day(2026, 5, 20)};
        check(viewFilter(may20));
        view.setRange({});

        d.counted();
        // Three slices are shown, one per system, and slice 1 is Linux.
        const QList<QPieSlice*> slices = screen.osPieChart()->series()->slices();
        QCOMPARE(slices.size(), 3);
        emit slices.at(1)->clicked();
        check(viewFilter(std::nullopt, {}, {u"Linux"_qs}));

        const int mail = indexOfKey(*screen.topAppsChart(), u"Mail"_qs);
        QVERIFY(mail >= 0);
        // The app filter is added on top of the OS filter instead of replacing it.
        emit screen.topAppsChart()->barSet()->clicked(mail);
        check(viewFilter(std::nullopt, {u"Mail"_qs}, {u"Linux"_qs}));
        QCOMPARE(screen.filterChips()->chipTexts(),
                 QStringList({u"App: Mail \u00d7"_qs, u"OS: Linux \u00d7"_qs}));

        view.clearFilters();
        d.counted();
        OsLegend* legend = screen.osPieChart()->legend();
        // Scans the legend at x = 4 from the top for the first row that is the macOS entry, then
        // clicks 3 px below that row.
        QPoint macOs;
        for (int y = 0; y < legend->height() && macOs.isNull(); ++y) {
            if (const int entry = legend->entryAt({4, y});
                entry >= 0 && legend->entries().at(entry).name == u"macOS"_qs) {
                macOs = {4, y + 3};
            }
        }
        QVERIFY(!macOs.isNull());
        QTest::mouseClick(legend, Qt::LeftButton, {}, macOs);
        check(viewFilter(std::nullopt, {}, {u"macOS"_qs}));
    }

    // The page's content follows a drag of the mouse, while clicks on the charts, a press that
    // wobbles less than the drag distance included, still filter the view.
    void chartClicksLiveBesideDragScrolling() {
        Dashboard d(mixedRecords());
        DashboardPage& screen = *d.page();
        d.counted();
        QWidget& window = d.root->window;
        QWindow* handle = window.windowHandle();
        auto* page = screen.findChild<OrvScrollContainerV2*>();
        QVERIFY(page != nullptr);
        // The page's scroll controller must have room to scroll, or the drag at the end could not
        // move anything.
        ScrollController& scroll = page->verticalController();
        QVERIFY(scroll.maxScrollExtent() > 0);
        const auto inWindow = [&](QWidget* widget, QPoint at) {
            return widget->mapTo(&window, at);
        };
        // Presses at a point, moves in ten equal steps by the given offset, releases, and then
        // waits for any count.
        const auto press = [&](QPoint at, QPoint by) {
            QTest::mousePress(handle, Qt::LeftButton, {}, at);
            for (int step = 1; step <= 10; ++step) {
                QTest::mouseMove(handle, at + by * step / 10);
            }
            QTest::mouseRelease(handle, Qt::LeftButton, {}, at + by);
            d.counted();
        };

        OsPieChart& pie = *screen.osPieChart();
        QWidget* pieViewport = pie.chartView()->viewport();
        // A wobble of 2 by 1 px on the Linux slice still counts as a click: it filters, and the
        // page does not scroll.
        press(inWindow(pieViewport, testing::slicePoint(pie, 1)), {2, 1});
        QCOMPARE(d.view()->shownRequest().filter, viewFilter(std::nullopt, {}, {u"Linux"_qs}));
        QCOMPARE(scroll.offset(), 0.0);

        TopAppsChart& apps = *screen.topAppsChart();
        const int mail = indexOfKey(apps, u"Mail"_qs);
        // Presses the Mail bar at half its height, inside the bar, without moving.
        press(inWindow(apps.chartView()->viewport(),
                       testing::viewPoint(apps, QPointF(mail, apps.barSet()->at(mail) / 2))),
              {0, 0});
        QCOMPARE(d.view()->shownRequest().filter,
                 viewFilter(std::nullopt, {u"Mail"_qs}, {u"Linux"_qs}));

        // From the white around the pie, upwards: the page follows and nothing is filtered.
        const qreal distance = std::min(80.0, scroll.maxScrollExtent());
        const QPoint white = inWindow(pieViewport, {6, 6});
        QVERIFY(window.rect().contains(white));
        press(white, {0, -int(distance)});
        QCOMPARE(scroll.offset(), distance);
        QCOMPARE(d.view()->shownRequest().filter,
                 viewFilter(std::nullopt, {u"Mail"_qs}, {u"Linux"_qs}));
    }

    // A range of up to 92 days shows days; a longer one and all time show months.
    void timelineUnitFollowsTheRange_data() {
        // 30 days and 92 days show one bar per day. 93 days, from 15 March to 15 June 2026, shows
        // 4 month bars, including March and April, which have no runs. All time shows 3 month
        // bars: August 2025, May 2026 and June 2026, the months that hold runs.
        QTest::addColumn<RangeSelection>("range");
        QTest::addColumn<bool>("days");
        QTest::addColumn<int>("bars");
        QTest::newRow("last 30 days") << RangeSelection{RangePreset::last30Days, {}} << true << 30;
        QTest::newRow("92 days") << RangeSelection::customDays({today - 91, today}) << true << 92;
        QTest::newRow("93 days") << RangeSelection::customDays({today - 92, today}) << false << 4;
        QTest::newRow("all time") << RangeSelection{} << false << 3;
    }

    void timelineUnitFollowsTheRange() {
        QFETCH(RangeSelection, range);
        QFETCH(bool, days);
        QFETCH(int, bars);
        Dashboard d(mixedRecords());
        d.view()->setRange(range);
        d.counted();
        QCOMPARE(d.page()->monthlyChart()->showsDays(), days);
        QCOMPARE(d.page()->monthlyChart()->keys().size(), bars);
        // Labels fit for every range except all time.
        QCOMPARE(d.page()->monthlyChart()->fitsLabels(), range.preset != RangePreset::allTime);
        checkCharts(*d.view(), *d.page());
    }
};

QTEST_MAIN(TestDashboardView)
#include "tst_dashboard_view.moc"
