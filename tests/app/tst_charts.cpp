/*
 * Tests the dashboard's three charts and the free functions that format their labels: the time bar
 * chart (MonthlyChart), the top-apps bar chart, and the OS pie with its legend and ring. Most
 * cases build a ChartScreen, which places the charts in cards under a provider root that carries
 * the locale, dark-mode and text models. They feed it records made by runsOf, or timelines made by
 * timelineOf, and call settle() before reading bars, axis labels, slices, tool tips, cursors and
 * signals. Interaction cases send QTest mouse and key events to points computed by viewPoint,
 * slicePoint and legendPoint, and record the emitted keys with QSignalSpy. init and cleanup
 * bracket every case with beginRootCase and endRootCase, and each data-driven check pairs a _data
 * slot with the slot of the same name.
 */
#include "dashboard_probes.h"
#include "data/aggregates/dashboard_data.h"
#include "data/aggregates/view_counts.h"
#include "data/records/usage_record.h"
#include "frame/components/display/orv_card.h"
#include "frame/models/orv_dark_mode_model.h"
#include "frame/models/orv_locale_model.h"
#include "frame/preferences/key_value_store_registry.h"
#include "frame/recording_key_value_store.h"
#include "l10n/orv_tallyscope_text_delegate.h"
#include "support/event_loop.h"
#include "support/provider_root.h"
#include "support/records.h"
#include "widgets/charts/chart_style.h"
#include "widgets/charts/chart_tool_tip.h"
#include "widgets/charts/count_table_model.h"
#include "widgets/charts/count_table_view.h"
#include "widgets/charts/monthly_chart.h"
#include "widgets/charts/os_legend.h"
#include "widgets/charts/os_pie_chart.h"
#include "widgets/charts/os_ring.h"
#include "widgets/charts/pie_slice_label.h"
#include "widgets/charts/shorten_app_label.h"
#include "widgets/charts/time_axis_labels.h"
#include "widgets/charts/top_apps_chart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QDir>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>

using namespace tallyscope;
using tallyscope::testing::beginRootCase;
using tallyscope::testing::day;
using tallyscope::testing::endRootCase;
using tallyscope::testing::legendPoint;
using tallyscope::testing::RecordingKeyValueStore;
using tallyscope::testing::RunAt;
using tallyscope::testing::settle;
using tallyscope::testing::slicePoint;
using tallyscope::testing::viewPoint;

namespace {

// count runs of each app on 15 March 2024.
RecordList runsOf(const QList<std::pair<QString, int>>& apps) {
    // Records are appended app by app in input order, so {{"a", 3}, {"b", 1}} gives a, a, a, b; a
    // count of zero or less adds no record for that app.
    RecordList records;
    for (const auto& [app, count] : apps) {
        for (int i = 0; i < count; ++i) {
            records.push_back(RunAt{day(2024, 3, 15)}.app(app));
        }
    }
    return records;
}

// Builds the TextCounts from the pairs' iterator range, keeping their order and any duplicates, so
// a test controls exactly the order in which the pie and the legend receive them.
TextCounts counts(const QList<std::pair<QString, qint64>>& entries) {
    return {entries.cbegin(), entries.cend()};
}

// The first argument of every signal a spy caught, as texts.
QStringList firstArguments(const QSignalSpy& spy) {
    QStringList texts;
    // Signals are read in the order the spy caught them, so one comparison checks both the keys
    // and their sequence; a spy that caught nothing gives an empty list.
    for (const QList<QVariant>& arguments : spy) {
        texts << arguments.first().toString();
    }
    return texts;
}

// Counts the times the widget it watches is shown.
class ShowCount : public QObject {
public:
    // Counting starts when this object is built, so shows that happened before it are not counted.
    explicit ShowCount(QWidget* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    // Returning false lets the Show event go on to the widget, so the filter only observes and
    // changes nothing.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            ++count;
        }
        return false;
    }
};

// Reads the one bar set index by index, giving the bar heights in bar order for comparison with
// the expected counts.
QList<qreal> barValues(const CountBarChart& chart) {
    QList<qreal> values;
    for (int i = 0; i < chart.barSet()->count(); ++i) {
        values << chart.barSet()->at(i);
    }
    return values;
}

// Each category label's end value is read as its position on the axis, one unit per bar, so the
// monthly chart's January and July labels sit at 0, 6, 12 and 18.
QList<qreal> labelPositions(QCategoryAxis* axis) {
    QList<qreal> positions;
    for (const QString& label : axis->categoriesLabels()) {
        positions << axis->endValue(label);
    }
    return positions;
}

// Colours are written as #AARRGGBB so that a difference in alpha alone also fails; the list
// follows the series' slice order.
QStringList sliceColors(const QPieSeries& series) {
    QStringList colors;
    for (QPieSlice* slice : series.slices()) {
        colors << slice->color().name(QColor::HexArgb);
    }
    return colors;
}

// Uses the same #AARRGGBB form as sliceColors, so the legend's colours can be compared with the
// slices' list directly.
QStringList legendColors(const OsLegend& legend) {
    QStringList colors;
    for (const OsLegend::Entry& entry : legend.entries()) {
        colors << entry.color.name(QColor::HexArgb);
    }
    return colors;
}

// A double-click as Qt gives it to widgets: a click, then the second press as a double-click
// alone, and its release, to whichever widget is under the pointer by then. between runs after
// the click, as whatever the click set off would.
void doubleClick(QWidget* widget, QPoint at, const std::function<void()>& between = {}) {
    // The first click goes to the widget under test; whatever that click sets off, between
    // included, may put another widget under the same point.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    if (between) {
        between();
    }
    // The second press is retargeted the way a real window would do it: the point is mapped into
    // window coordinates and the child found there receives it, so a ring shown by between gets
    // the double-click.
    QWidget* window = widget->window();
    const QPoint inWindow = widget->mapTo(window, at);
    QWidget* under = window->childAt(inWindow);
    // When no child covers the point, the original widget keeps the press.
    QWidget* target = under != nullptr ? under : widget;
    const QPoint there = target->mapFrom(window, inWindow);
    QTest::mouseDClick(target, Qt::LeftButton, {}, there);
    // The release after the double-click event ends the press, so the widget is left with no
    // button held down.
    QTest::mouseRelease(target, Qt::LeftButton, {}, there);
}

// The day keys from first for count days.
QStringList dayKeys(QDate first, int count) {
    // Keys are ISO dates, and addDays crosses month ends: four days from 27 February 2025 give
    // 2025-02-27, 2025-02-28, 2025-03-01 and 2025-03-02.
    QStringList keys;
    for (int i = 0; i < count; ++i) {
        keys << first.addDays(i).toString(Qt::ISODate);
    }
    return keys;
}

// The month keys from first for count months.
QStringList monthKeys(QDate first, int count) {
    // Five months from 1 November 2024 give 2024-11, 2024-12, 2025-01, 2025-02 and 2025-03; the
    // day of first plays no part in the keys.
    QStringList keys;
    for (int i = 0; i < count; ++i) {
        keys << first.addMonths(i).toString(QStringLiteral("yyyy-MM"));
    }
    return keys;
}

// The labelled bars' boxes as the axis draws them: centred under their bars, as wide as the
// text in the labels' font.
struct LabelBox {
    // Index of the bar the box labels, used later to find the key, and from it the date, behind
    // the label.
    qsizetype bar;
    QString text;
    // left and right are x coordinates in the same system as the placement's centres and bounds.
    qreal left;
    qreal right;
};

QList<LabelBox> labelBoxes(const QStringList& labels, const QFontMetricsF& metrics,
                           const BarPlacement& placement) {
    // Empty labels mark bars the fitter left unlabelled and get no box, so boxes come out in bar
    // order with gaps; with firstCentre 50 and step 20, bar 2 is centred at 90, and a 30-wide
    // label spans 75 to 105.
    QList<LabelBox> boxes;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (labels[i].isEmpty()) {
            continue;
        }
        const qreal centre = placement.firstCentre + static_cast<qreal>(i) * placement.step;
        const qreal width = metrics.horizontalAdvance(labels[i]);
        boxes.append({i, labels[i], centre - width / 2, centre + width / 2});
    }
    return boxes;
}

// Fails with the two labels that overlap or the one that leaves the bounds.
QString overlapOf(const QList<LabelBox>& boxes, qreal minX, qreal maxX) {
    // Returns an empty string when every box lies within minX..maxX and each starts at least
    // axisLabelGap after the previous one ends; otherwise it returns the first failure found,
    // which QVERIFY2 prints.
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        if (boxes[i].left < minX || boxes[i].right > maxX) {
            return QStringLiteral("'%1' leaves %2..%3").arg(boxes[i].text).arg(minX).arg(maxX);
        }
        // Only neighbours are compared, so the boxes must come in left-to-right order, as
        // labelBoxes and the axis's own label order give them.
        if (i > 0 && boxes[i].left - boxes[i - 1].right < axisLabelGap) {
            return QStringLiteral("'%1' and '%2' overlap").arg(boxes[i - 1].text, boxes[i].text);
        }
    }
    return {};
}

// A timeline of count runs on every key.
TextCounts timelineOf(const QStringList& keys, qint64 count = 3) {
    // Gives one row per key, all with the same count and in key order; a count of 0 makes a
    // timeline with no runs at all.
    TextCounts rows;
    for (const QString& key : keys) {
        rows.emplace_back(key, count);
    }
    return rows;
}

// The x labels the time chart shows, as boxes of the axis font centred on their bars, and
// whether they stand apart inside the chart.
QString overlapOnChart(const MonthlyChart& chart, int* shown = nullptr) {
    // Positions come from the drawn chart: each label's end value is mapped through the series to
    // chart coordinates, so the check reflects the axis at the chart's current size and font.
    QChart* drawn = chart.chart();
    const QFontMetricsF metrics(chart.xAxis()->labelsFont());
    QList<LabelBox> boxes;
    for (const QString& label : chart.xAxis()->categoriesLabels()) {
        const qreal x =
            drawn->mapToPosition({chart.xAxis()->endValue(label), 0}, chart.series()).x();
        const qreal width = metrics.horizontalAdvance(label);
        boxes.append({0, label, x - width / 2, x + width / 2});
    }
    // shown receives the number of labels the axis shows, for callers that also require a minimum
    // count.
    if (shown != nullptr) {
        *shown = static_cast<int>(boxes.size());
    }
    // The bounds are the chart's whole rect, so a label may reach past the plot area but not past
    // the chart.
    return overlapOf(boxes, drawn->rect().left(), drawn->rect().right());
}

// The three charts in cards of the dashboard's sizes.
struct ChartPage {
    // QPointer fields read as null rather than dangling if the page and its cards are destroyed.
    QPointer<MonthlyChart> monthly;
    QPointer<TopAppsChart> apps;
    QPointer<OsPieChart> os;

    // Every widget gets a Qt parent through the layouts and cards, so the caller owns only the
    // returned page.
    QWidget* makePage() {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("page"));
        page->setAutoFillBackground(true);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(16);
        // Each card gets a fixed height, 280 for the monthly chart and 400 for the row below, so
        // the charts' sizes do not depend on the window's height.
        const auto card = [](const QString& title, QWidget* chart, int height) {
            auto* made = new OrvCard;
            made->setTitle(title);
            made->setContent(chart);
            made->setFixedHeight(height);
            return made;
        };
        // Assigning the members here is what makes monthly, apps and os usable in ChartScreen;
        // they stay null until the root calls makePage.
        monthly = new MonthlyChart;
        column->addWidget(card(QStringLiteral("Monthly activity"), monthly, 280));
        auto* row = new QHBoxLayout;
        row->setSpacing(16);
        apps = new TopAppsChart;
        os = new OsPieChart;
        // Stretch factors 3 and 2 give the apps card three fifths of the row's width and the OS
        // card two fifths.
        row->addWidget(card(QStringLiteral("Apps"), apps, 400), 3);
        row->addWidget(card(QStringLiteral("OS"), os, 400), 2);
        column->addLayout(row);
        // The trailing stretch takes the leftover height, so the fixed-height cards stay packed at
        // the top.
        column->addStretch(1);
        return page;
    }
};

// The chart page below the application root, with the dashboard's text set loaded first.
// ChartPage comes first, so its pointers exist when the root makes the page.
struct ChartScreen : ChartPage, testing::ProviderRoot {
    // Tests pass a size to reach other card widths, such as 900 for a narrow pie card or a chosen
    // width for the time-label cases; the lambda only runs once the root builds its page.
    explicit ChartScreen(QSize size = {1280, 720})
        : ProviderRoot([this](QWidget*) { return makePage(); },
                       {.size = size, .texts = {std::make_shared<OrvTallyscopeTextDelegate>()}}) {}

    // One DashboardData feeds all three charts: the bar charts take it whole and the pie only its
    // per-OS counts; settle() then lets the updates land before a test reads anything.
    void show(const DashboardData& data) {
        monthly->setData(data);
        apps->setData(data);
        os->setCounts(data.countByOs());
        settle();
    }
};

// The objects a chart is drawn with; a data, theme or language change must keep every one.
struct ChartObjects {
    // The defaulted == compares the two pointer lists element by element, so equality means the
    // same objects in the same order, not objects of equal content.
    QList<QObject*> objects;
    bool operator==(const ChartObjects&) const = default;
};

// Eighteen pointers: six for the monthly chart, those six plus the tool tip for the apps chart,
// and five for the pie; the fixed order lets two snapshots be compared.
ChartObjects objectsOf(const ChartScreen& s) {
    return {{s.monthly->chart(), s.monthly->chartView(), s.monthly->series(), s.monthly->barSet(),
             s.monthly->xAxis(), s.monthly->yAxis(), s.apps->chart(), s.apps->chartView(),
             s.apps->series(), s.apps->barSet(), s.apps->xAxis(), s.apps->yAxis(),
             s.apps->toolTip(), s.os->chart(), s.os->chartView(), s.os->series(), s.os->ring(),
             s.os->legend()}};
}

} // namespace

using Change = std::function<void(ChartScreen&)>;
// Registers the function type so a test data column can carry a change to apply, as
// chartsKeepTheirObjectsAcrossChanges_data does.
Q_DECLARE_METATYPE(Change)

class TestCharts : public QObject {
    Q_OBJECT

private slots:
    void init() { beginRootCase(); }
    // cleanup resets the default locale to C because several cases set a Dutch or US default that
    // would otherwise leak into the cases after them.
    void cleanup() {
        endRootCase();
        QLocale::setDefault(QLocale::c());
    }

    void monthlyChartHasABarPerMonthAndLabelsJanuaryAndJuly() {
        ChartScreen s;
        RecordList records;
        // Newest first, so the rows are in key order only because the chart sorts them.
        for (int year = 2025; year >= 2024; --year) {
            for (int month = 12; month >= 1; --month) {
                for (int i = 0; i < month; ++i) {
                    records.push_back(RunAt{day(year, month, 15)});
                }
            }
        }
        // Each month holds as many runs as its month number, so 2024-01 has 1 run, 2024-07 has 7
        // and 2025-12 has 12, across 24 months.
        const DashboardData data(records);
        s.show(data);

        QVERIFY(!s.monthly->showsNoData());
        QCOMPARE(s.monthly->keys().size(), 24);
        QCOMPARE(s.monthly->keys().first(), QStringLiteral("2024-01"));
        QCOMPARE(s.monthly->keys().at(11), QStringLiteral("2024-12"));
        QCOMPARE(s.monthly->keys().last(), QStringLiteral("2025-12"));
        const QList<qreal> values = barValues(*s.monthly);
        QCOMPARE(values.size(), 24);
        QCOMPARE(values.first(), 1.0);
        QCOMPARE(values.at(6), 7.0);
        QCOMPARE(values.last(), 12.0);
        // Only January and July carry labels, as monthAxisLabel decides, at bars 0, 6, 12 and 18.
        QCOMPARE(s.monthly->xAxis()->categoriesLabels(),
                 QStringList({"2024-01", "2024-07", "2025-01", "2025-07"}));
        // Each label stands under its own bar.
        QCOMPARE(labelPositions(s.monthly->xAxis()), QList<qreal>({0, 6, 12, 18}));
        // The axis extends half a bar past the first and last centres: -0.5 to 23.5 for 24 bars at
        // 0 through 23.
        QCOMPARE(s.monthly->xAxis()->min(), -0.5);
        QCOMPARE(s.monthly->xAxis()->max(), 23.5);
    }

    void monthAxisLabel_data() {
        // Only months 1 and 7 are labelled, with the key returned unchanged; every other key, a
        // malformed one included, gives an empty label.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("January") << "2025-01"
                                 << "2025-01";
        QTest::newRow("July") << "2024-07"
                              << "2024-07";
        QTest::newRow("June") << "2024-06"
                              << "";
        QTest::newRow("December") << "2024-12"
                                  << "";
        QTest::newRow("October is not January") << "2024-10"
                                                << "";
        // "2024-7" still counts as July and "2024-10" not as January, so the month is read as a
        // number, not matched by its leading digit.
        QTest::newRow("month without leading zero") << "2024-7"
                                                    << "2024-7";
        QTest::newRow("no number after the dash") << "2024-xx"
                                                  << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void monthAxisLabel() {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(tallyscope::monthAxisLabel(key), label);
    }

    void barsLookAsSpecified() {
        ChartScreen s;
        const RecordList records = runsOf({{"a", 3}, {"b", 1}});
        s.show(DashboardData(records));
        // Both bar charts are checked through their common CountBarChart base, since they share
        // one look.
        for (CountBarChart* chart : {static_cast<CountBarChart*>(s.monthly.data()),
                                     static_cast<CountBarChart*>(s.apps.data())}) {
            QCOMPARE(chart->series()->barWidth(), 0.8);
            // The bar colour is compared as fractional channels with 0.9 alpha, so a difference in
            // alpha alone fails as well.
            QCOMPARE(chart->barSet()->color(),
                     QColor::fromRgbF(0x21 / 255.f, 0x96 / 255.f, 0xF3 / 255.f, 0.9f));
            QCOMPARE(chart->barSet()->pen().style(), Qt::NoPen);
            // The suites turn the animations off, so what a test checks is drawn at once.
            QCOMPARE(chart->chart()->animationOptions(), QChart::NoAnimation);
            QCOMPARE(chart->chart()->margins(), QMargins(8, 16, 8, 8));
            QCOMPARE(chart->yAxis()->labelsFont().pixelSize(), 12);
            QCOMPARE(chart->yAxis()->gridLinePen().color(), QColor(0xFFE0E0E0));
            QCOMPARE(chart->yAxis()->gridLinePen().widthF(), 0.5);
            QCOMPARE(chart->xAxis()->linePen().color(), QColor::fromRgbF(0, 0, 0, 0.87f));
        }
        // Animations are off in the suites, yet applyChartAnimation given true still sets the
        // series animation, which the lines below check on a chart of their own.
        QVERIFY(!chartAnimationsEnabled());
        // The program animates the series over 300 ms, easing in and out.
        QChart animated;
        applyChartAnimation(animated, true);
        QCOMPARE(animated.animationOptions(), QChart::SeriesAnimations);
        QCOMPARE(animated.animationDuration(), 300);
        QCOMPARE(animated.animationEasingCurve().type(), QEasingCurve::InOutQuad);
    }

    void yAxisLabelsAreWholeNumbersFromZero_data() {
        // Ticks run from zero in whole steps up to the first tick at or above the highest count: 7
        // gives steps of 2 up to 8, and 1234 gives steps of 500 up to 1500.
        QTest::addColumn<int>("highest");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("one run") << 1 << QStringList{"0", "1"};
        QTest::newRow("three runs: no fractional ticks") << 3 << QStringList{"0", "1", "2", "3"};
        QTest::newRow("seven") << 7 << QStringList{"0", "2", "4", "6", "8"};
        QTest::newRow("ten") << 10 << QStringList{"0", "2", "4", "6", "8", "10"};
        QTest::newRow("thousands: plain digits") << 1234 << QStringList{"0", "500", "1000", "1500"};
    }

    void yAxisLabelsAreWholeNumbersFromZero() {
        QFETCH(int, highest);
        QFETCH(QStringList, labels);
        // Plain digits whatever the formatting locale groups numbers with.
        QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
        ChartScreen s;
        const RecordList records = runsOf({{"big", highest}, {"small", 1}});
        s.show(DashboardData(records));
        // The apps chart is used, whose tallest bar holds highest runs; the small app keeps a
        // second bar on the chart.
        QCOMPARE(s.apps->yAxis()->categoriesLabels(), labels);
        QCOMPARE(s.apps->yAxis()->min(), 0.0);
        // The axis maximum equals the last label, so the top tick sits exactly at the axis end.
        QCOMPARE(s.apps->yAxis()->max(), labels.last().toDouble());
    }

    void wholeNumberLabel_data() {
        // The value is cut toward zero, not rounded, and is written without group separators even
        // under the US default locale that the check sets.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("cut, not rounded") << 2.9 << "2";
        QTest::newRow("negative cut toward zero") << -2.9 << "-2";
        QTest::newRow("millions in plain digits") << 3'000'000.0 << "3000000";
    }

    void wholeNumberLabel() {
        QFETCH(double, value);
        QFETCH(QString, label);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(tallyscope::wholeNumberLabel(value), label);
    }

    void topAppsChartShowsTheFifteenMostRun() {
        ChartScreen s;
        QList<std::pair<QString, int>> apps;
        for (int i = 1; i <= 20; ++i) {
            // Names are zero-padded to two digits, app01 to app20, and each app runs as often as
            // its number.
            apps.append({QStringLiteral("app%1").arg(i, 2, 10, QLatin1Char('0')), i});
        }
        const RecordList records = runsOf(apps);
        s.show(DashboardData(records));

        // The fifteen kept are those run most, most first: app20 with 20 runs down to app06 with
        // 6, while app01 to app05 drop out.
        QCOMPARE(s.apps->keys().size(), 15);
        QCOMPARE(s.apps->keys().first(), QStringLiteral("app20"));
        QCOMPARE(s.apps->keys().last(), QStringLiteral("app06"));
        QCOMPARE(barValues(*s.apps).first(), 20.0);
        QCOMPARE(barValues(*s.apps).last(), 6.0);
        QCOMPARE(s.apps->xAxis()->categoriesLabels(), s.apps->keys());
        // The last of the fifteen labels sits at position 14, one unit per bar.
        QCOMPARE(labelPositions(s.apps->xAxis()).last(), 14.0);
    }

    void topAppsLabelsAreShortenedAndStayDistinct() {
        ChartScreen s;
        // Both shorten to "…mpany_reports"; each bar keeps its label all the same.
        const RecordList records = runsOf({{"flutter_company_reports", 3},
                                           {"dart_my_company_reports", 2},
                                           {"  short   name ", 1}});
        s.show(DashboardData(records));

        // Names longer than the limit keep an ellipsis and their last 13 characters, so both long
        // names become the same text; the third has its spaces trimmed and collapsed.
        QCOMPARE(s.apps->labels(), QStringList({QStringLiteral("\u2026mpany_reports"),
                                                QStringLiteral("\u2026mpany_reports"),
                                                QStringLiteral("short name")}));
        // The axis categories differ from labels(): removing U+200B from each gives labels() back,
        // so invisible characters keep the two equal-looking categories apart.
        const QStringList shown = s.apps->xAxis()->categoriesLabels();
        QCOMPARE(shown.size(), 3);
        QStringList visible;
        for (QString label : shown) {
            visible << label.remove(QChar(0x200B));
        }
        QCOMPARE(visible, s.apps->labels());
        // Each of the three bars keeps its own label at 0, 1 and 2, which would not hold if the
        // two equal texts merged into one category.
        QCOMPARE(labelPositions(s.apps->xAxis()), QList<qreal>({0, 1, 2}));
    }

    void shortenAppLabel_data() {
        // The rows pin down the order of steps: trim and collapse white space, replace at most one
        // leading prefix with its short form, then show names of up to 14 characters whole and cut
        // longer ones to an ellipsis and their last 13.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("14 characters shown whole") << "abcdefghijklmn"
                                                   << "abcdefghijklmn";
        QTest::newRow("15 characters: ellipsis and the last 13")
            << "abcdefghijklmno" << ellipsis + "cdefghijklmno";
        QTest::newRow("toolkit prefix shortened") << "flutter_app"
                                                  << "fl_app";
        QTest::newRow("shortened to 14, shown whole") << "flutter_dashboard_x"
                                                      << "fl_dashboard_x";
        // The prefix goes first and the cut after it: "flutter_usage_dashboard" becomes
        // "fl_usage_dashboard", 18 characters, whose last 13 are "age_dashboard".
        QTest::newRow("toolkit prefix, then cut")
            << "flutter_usage_dashboard" << ellipsis + "age_dashboard";
        QTest::newRow("language prefix shortened") << "dart_tool"
                                                   << "d_tool";
        QTest::newRow("language prefix, then cut")
            << "dart_very_long_tool_name" << ellipsis + "ong_tool_name";
        // "flutter_dart_x" starts with the toolkit prefix only; one replacement at most.
        QTest::newRow("toolkit prefix tested first") << "flutter_dart_x"
                                                     << "fl_dart_x";
        QTest::newRow("language prefix not replaced twice") << "dart_dart_x"
                                                            << "d_dart_x";
        QTest::newRow("prefix only at the start") << "my_flutter_app"
                                                  << "my_flutter_app";
        QTest::newRow("prefix without its underscore") << "flutterapp"
                                                       << "flutterapp";
        QTest::newRow("white space trimmed and collapsed") << " \t my   app\n"
                                                           << "my app";
        // Collapsing runs before the length check: 19 characters collapse to 14, so nothing is
        // cut.
        QTest::newRow("collapsing decides the length") << "abcdef      hijklmn"
                                                       << "abcdef hijklmn";
        QTest::newRow("prefix after leading spaces") << "   flutter_x"
                                                     << "fl_x";
        QTest::newRow("empty") << ""
                               << "";
    }

    void shortenAppLabel() {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QCOMPARE(_shortenAppLabel(name), label);
        // Every row also has to respect maxAppLabelLength, ellipsis included.
        QVERIFY(_shortenAppLabel(name).size() <= maxAppLabelLength);
    }

    void prefixConstantsHaveTheirLengths() {
        // Pins the prefix lengths the shortening depends on; each ends in an underscore, so a name
        // that merely starts with the same word is left alone.
        QCOMPARE(toolkitPackagePrefix.size(), 8);
        QVERIFY(toolkitPackagePrefix.endsWith(u'_'));
        QCOMPARE(languagePackagePrefix.size(), 5);
        QVERIFY(languagePackagePrefix.endsWith(u'_'));
    }

    void toolTipShowsTheFullNameAfterADelayAndLeavesLater() {
        ChartScreen s;
        const RecordList records =
            runsOf({{"flutter_usage_dashboard", 3}, {"second_application_name", 2}});
        s.show(DashboardData(records));
        ChartToolTip* tip = s.apps->toolTip();
        QVERIFY(!tip->isVisible());

        // Emitting hovered directly stands in for the pointer, so the test needs no mouse
        // movement.
        emit s.apps->barSet()->hovered(true, 0);
        // Checked straight after the emit, before any event is processed, so a tool tip shown at
        // once would fail here.
        QVERIFY2(!tip->isVisible(), "the tool tip waits before it shows");
        QTRY_VERIFY(tip->isVisible());
        QCOMPARE(tip->text(), QStringLiteral("flutter_usage_dashboard"));
        // The tip must lie within the apps chart's height, from its top edge down.
        QVERIFY(tip->geometry().top() >= 0 && tip->geometry().bottom() < s.apps->height());

        // Moving to the next bar changes the text at once.
        emit s.apps->barSet()->hovered(false, 0);
        emit s.apps->barSet()->hovered(true, 1);
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->text(), QStringLiteral("second_application_name"));

        emit s.apps->barSet()->hovered(false, 1);
        QVERIFY2(tip->isVisible(), "the tool tip stays a moment after the pointer left");
        QTRY_VERIFY(!tip->isVisible());
    }

    void pointerOnABarShowsItsName() {
        ChartScreen s;
        const RecordList records = runsOf({{"flutter_usage_dashboard", 4}, {"notes", 2}});
        s.show(DashboardData(records));
        QChart* chart = s.apps->chart();
        // pointAt maps a chart value, a bar index and a count, through the series, the scene and
        // the view to viewport pixels.
        QWidget* viewport = s.apps->chartView()->viewport();
        const auto pointAt = [&](QPointF value) {
            return s.apps->chartView()->mapFromScene(
                chart->mapToScene(chart->mapToPosition(value, s.apps->series())));
        };
        // {1, 1} lies inside the notes bar, which holds 2 runs.
        QTest::mouseMove(viewport, pointAt({1, 1}));
        QTRY_VERIFY(s.apps->toolTip()->isVisible());
        QCOMPARE(s.apps->toolTip()->text(), QStringLiteral("notes"));
        // Above the short bar is no bar at all.
        QTest::mouseMove(viewport, pointAt({1, 3.5}));
        QTRY_VERIFY(!s.apps->toolTip()->isVisible());
        // {0, 2} lies halfway up the 4-run bar.
        QTest::mouseMove(viewport, pointAt({0, 2}));
        QTRY_VERIFY(s.apps->toolTip()->isVisible());
        QCOMPARE(s.apps->toolTip()->text(), QStringLiteral("flutter_usage_dashboard"));
    }

    void toolTipLeftBeforeItsDelayNeverShows() {
        ChartScreen s;
        const RecordList records = runsOf({{"a", 1}});
        s.show(DashboardData(records));
        // Counting Show events catches a tip that was shown and hidden again between checks, which
        // isVisible alone would miss.
        ShowCount shows(s.apps->toolTip());
        // The hide delay is found by object name; its timeout tells the test that the longer wait
        // has passed.
        auto* hideDelay = s.apps->findChild<QTimer*>(QStringLiteral("toolTipHideDelay"));
        QVERIFY(hideDelay != nullptr);
        QSignalSpy hidden(hideDelay, &QTimer::timeout);
        emit s.apps->barSet()->hovered(true, 0);
        emit s.apps->barSet()->hovered(false, 0);
        // The moment the tool tip stays after the pointer left is longer than the wait before it
        // shows, so an unstopped wait would have shown it by now.
        QVERIFY(hidden.wait());
        QCOMPARE(shows.count, 0);
        QVERIFY(!s.apps->toolTip()->isVisible());
    }

    void pieSlicesLabelsAndColours() {
        ChartScreen s;
        // The counts add up to 100, so each share reads directly as its percentage.
        s.os->setCounts(counts({{"macOS", 50}, {"Windows", 30}, {"Linux", 20}}));
        settle();

        QVERIFY(!s.os->showsNoData());
        QVERIFY(!s.os->showsRing());
        const QPieSeries* series = s.os->series();
        QCOMPARE(series->count(), 3);
        QCOMPARE(series->slices().at(0)->value(), 50.0);
        QCOMPARE(series->slices().at(2)->value(), 20.0);
        // Each slice label holds the name, a newline and the rounded share.
        QCOMPARE(s.os->sliceLabelTexts(),
                 QStringList({"macOS\n50%", "Windows\n30%", "Linux\n20%"}));
        const QStringList colours{"#ff5c6bc0", "#ff26a69a", "#ffef5350"};
        QCOMPARE(sliceColors(*series), colours);
        // The legend must use the same colours as the slices, in the same order, so the two can be
        // matched by eye.
        QCOMPARE(legendColors(*s.os->legend()), colours);
        QCOMPARE(s.os->legend()->entries().at(1).name, QStringLiteral("Windows"));
        for (QPieSlice* slice : series->slices()) {
            QCOMPARE(slice->borderColor(), QColor(Qt::white));
            QCOMPARE(slice->borderWidth(), 2);
            QVERIFY(!slice->isExploded());
        }
        // From 12 o'clock clockwise, a full pie.
        QCOMPARE(series->pieStartAngle(), 0.0);
        QCOMPARE(series->pieEndAngle(), 360.0);
        QCOMPARE(series->holeSize(), 0.0);
        QCOMPARE(series->slices().at(0)->startAngle(), 0.0);
        // macOS takes half the pie from 0 degrees, so Windows starts at 180.
        QCOMPARE(series->slices().at(1)->startAngle(), 180.0);
    }

    void pieGeometryFollowsThePlotArea() {
        ChartScreen s;
        s.os->setCounts(counts({{"macOS", 3}, {"Windows", 1}}));
        settle();
        const QChartView* view = s.os->chartView();
        // The chart view is kept square.
        QCOMPARE(view->width(), view->height());
        const QRectF plot = s.os->chart()->plotArea();
        const qreal side = std::min(plot.width(), plot.height());
        // The radius is half the plot's shorter side less 50, capped at 110; pieSize is the
        // diameter over that side, so a 300 side gives a radius of 100 and a pieSize of 200/300.
        QCOMPARE(s.os->pieRadius(), std::min(110.0, side / 2 - 50));
        QCOMPARE(s.os->series()->pieSize(), 2 * s.os->pieRadius() / side);

        // Slice labels sit 120 from the centre, mid-slice: the larger slice's on the right.
        const auto labels = s.os->chart()->childItems();
        QList<QPointF> positions;
        for (const QGraphicsItem* item : labels) {
            if (dynamic_cast<const PieSliceLabel*>(item) != nullptr) {
                positions << item->pos();
            }
        }
        // One label per slice, found among the chart's child items by type.
        QCOMPARE(positions.size(), 2);
        const QPointF centre = plot.center();
        for (const QPointF& at : positions) {
            QVERIFY(std::abs(std::hypot(at.x() - centre.x(), at.y() - centre.y()) - 120) < 0.01);
        }
        // The 3-run slice spans 0 to 270 degrees clockwise from 12 o'clock, so its middle at 135
        // degrees lies right of centre, and the other slice's middle at 315 degrees lies left of
        // it.
        QVERIFY(positions.at(0).x() > centre.x());
        QVERIFY(positions.at(1).x() < centre.x());
    }

    // In a narrow card a label 120 from the centre would reach past the chart's view.
    void sliceLabelsStayWholeInANarrowChart() {
        // At 900 wide the OS card, two fifths of the row, is narrow enough that labels at the full
        // distance would leave the chart.
        ChartScreen s({900, 720});
        s.os->setCounts(counts({{"Windows Server 2022", 40},
                                {"Ubuntu 22.04", 25},
                                {"macOS 14", 20},
                                {"Windows 10", 15}}));
        settle();
        const QRectF area = s.os->chart()->rect();
        int labels = 0;
        for (const QGraphicsItem* item : s.os->chart()->childItems()) {
            if (dynamic_cast<const PieSliceLabel*>(item) != nullptr) {
                ++labels;
                // Each label's box is mapped into the chart's coordinates and must lie whole
                // inside the chart's rect; the message gives the box that did not.
                const QRectF box = item->mapRectToParent(item->boundingRect());
                QVERIFY2(area.contains(box), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                            .arg(box.x())
                                                            .arg(box.y())
                                                            .arg(box.width())
                                                            .arg(box.height())));
            }
        }
        QCOMPARE(labels, 4);
    }

    void nineOperatingSystemsRepeatTheFirstColour() {
        ChartScreen s;
        TextCounts nine;
        for (int i = 0; i < 9; ++i) {
            // Nine systems with counts falling from 20 to 12, so the slice order follows the given
            // order.
            nine.emplace_back(QStringLiteral("os%1").arg(i), 20 - i);
        }
        s.os->setCounts(nine);
        settle();
        const QStringList slices = sliceColors(*s.os->series());
        QCOMPARE(slices.size(), 9);
        // The ninth slice takes the first colour again while the eighth has its own, and the
        // legend follows the same sequence.
        QCOMPARE(slices.at(8), QStringLiteral("#ff5c6bc0"));
        QCOMPARE(slices.at(7), QStringLiteral("#ff66bb6a"));
        QCOMPARE(legendColors(*s.os->legend()), slices);
    }

    void oneOperatingSystemIsARing() {
        ChartScreen s;
        s.os->setCounts(counts({{"macOS", 5}, {"Windows", 3}}));
        settle();
        // Going from two systems to one must switch to the ring, not draw a one-slice pie.
        s.os->setCounts(counts({{"Linux", 7}}));
        settle();
        QVERIFY(s.os->showsRing());
        QCOMPARE(s.os->ring()->percent(), QStringLiteral("100%"));
        QCOMPARE(s.os->ring()->name(), QStringLiteral("Linux"));
        QVERIFY(s.os->ring()->isVisible());
        // The ring has a fixed 150 by 150 size, and the pie view is hidden while it shows.
        QCOMPARE(s.os->ring()->size(), QSize(150, 150));
        QVERIFY(!s.os->chartView()->isVisible());
        QCOMPARE(s.os->legend()->entries().size(), 1);
        QCOMPARE(s.os->legend()->entries().first().name, QStringLiteral("Linux"));
        QVERIFY(s.os->legend()->isVisible());

        // And back to a pie with fewer slices than before: no stale slice or label is left.
        s.os->setCounts(counts({{"a", 1}, {"b", 1}, {"c", 2}}));
        settle();
        s.os->setCounts(counts({{"a", 1}, {"b", 3}}));
        settle();
        QVERIFY(!s.os->showsRing());
        QCOMPARE(s.os->series()->count(), 2);
        // Shares of 1 and 3 out of 4 give 25% and 75%, so the labels come from the new counts
        // only.
        QCOMPARE(s.os->sliceLabelTexts(), QStringList({"a\n25%", "b\n75%"}));
    }

    void sharePercentLabel_data() {
        // Shares are rounded half up, 0.375 to 37.5 to 38%, clamped to 0..100, and NaN passes
        // through as the text NaN.
        QTest::addColumn<double>("share");
        QTest::addColumn<QString>("label");
        QTest::newRow("half") << 0.5 << "50%";
        QTest::newRow("half a percent goes up") << 0.375 << "38%";
        QTest::newRow("just below one") << 0.999 << "100%";
        QTest::newRow("tiny") << 0.004 << "0%";
        QTest::newRow("clamped above") << 1.5 << "100%";
        QTest::newRow("clamped below") << -0.2 << "0%";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "NaN";
    }

    void sharePercentLabel() {
        QFETCH(double, share);
        QFETCH(QString, label);
        QCOMPARE(tallyscope::sharePercentLabel(share), label);
    }

    void noDataInBothLanguages() {
        ChartScreen s;
        const RecordList none;
        s.show(DashboardData(none));
        QVERIFY(s.monthly->showsNoData());
        QVERIFY(s.apps->showsNoData());
        QVERIFY(s.os->showsNoData());
        for (QLabel* label :
             {s.monthly->noDataLabel(), s.apps->noDataLabel(), s.os->noDataLabel()}) {
            QCOMPARE(label->text(), QStringLiteral("No data"));
            QVERIFY(label->isVisible());
            QCOMPARE(label->alignment(), Qt::AlignCenter);
        }

        // Changing the locale model retranslates the labels already on screen, with no new data.
        s.locale.setLocale(QStringLiteral("nl_NL"));
        settle();
        for (QLabel* label :
             {s.monthly->noDataLabel(), s.apps->noDataLabel(), s.os->noDataLabel()}) {
            QCOMPARE(label->text(), QStringLiteral("Geen gegevens"));
        }

        // Data replaces the text by the chart, and an empty selection brings it back.
        const RecordList some = runsOf({{"a", 2}});
        s.show(DashboardData(some));
        QVERIFY(!s.monthly->showsNoData() && !s.apps->showsNoData() && !s.os->showsNoData());
        QVERIFY(s.monthly->chartView()->isVisible());
        s.show(DashboardData(none));
        // Returning to no data after data keeps the Dutch text set earlier.
        QVERIFY(s.monthly->showsNoData() && s.apps->showsNoData() && s.os->showsNoData());
        QCOMPARE(s.os->noDataLabel()->text(), QStringLiteral("Geen gegevens"));
    }

    void chartsKeepTheirObjectsAcrossChanges_data() {
        // Each row is a change applied to a screen already showing data, after which the same
        // chart objects must remain.
        QTest::addColumn<Change>("change");
        QTest::newRow("new data") << Change([](ChartScreen& s) {
            const RecordList other = runsOf({{"x", 9}, {"y", 4}, {"z", 1}});
            s.show(DashboardData(other));
        });
        QTest::newRow("no data") << Change([](ChartScreen& s) {
            const RecordList none;
            s.show(DashboardData(none));
        });
        QTest::newRow("theme toggle") << Change([](ChartScreen& s) { s.darkMode.toggleMode(); });
        QTest::newRow("language switch")
            << Change([](ChartScreen& s) { s.locale.setLocale(QStringLiteral("nl_NL")); });
    }

    void chartsKeepTheirObjectsAcrossChanges() {
        QFETCH(Change, change);
        ChartScreen s;
        RecordList records = runsOf({{"a", 5}, {"b", 3}});
        // An extra run in another month and on another OS gives the time chart a second month and
        // the pie a second slice.
        records.push_back(RunAt{day(2025, 7, 15)}.app(u"a").os(u"Windows"));
        s.show(DashboardData(records));
        const ChartObjects before = objectsOf(s);
        // QPointer copies turn null when their object is deleted, which raw pointers cannot show
        // if a new object takes the freed address.
        QList<QPointer<QObject>> watched;
        for (QObject* object : before.objects) {
            watched << object;
        }
        // The first slice is watched too: even the no-data change must leave it alive, so slices
        // have to outlast a change.
        const QPointer<QPieSlice> firstSlice = s.os->series()->slices().first();

        change(s);
        settle();
        for (const QPointer<QObject>& object : watched) {
            QVERIFY(!object.isNull());
        }
        QCOMPARE(objectsOf(s), before);
        QVERIFY(!firstSlice.isNull());
        // The charts keep the light chart theme in dark mode as well.
        for (QChart* chart : {s.monthly->chart(), s.apps->chart(), s.os->chart()}) {
            QCOMPARE(chart->backgroundBrush().color(), QColor(Qt::white));
            QCOMPARE(chart->plotAreaBackgroundBrush().color(), QColor(Qt::white));
        }
    }

    void newDataReplacesTheBarValues() {
        ChartScreen s;
        const RecordList first = runsOf({{"a", 5}, {"b", 3}, {"c", 1}});
        s.show(DashboardData(first));
        const RecordList second = runsOf({{"d", 2}, {"e", 7}});
        s.show(DashboardData(second));
        // Keys follow runs, most first, e with 7 before d with 2, and the earlier a, b and c are
        // gone.
        QCOMPARE(s.apps->keys(), QStringList({"e", "d"}));
        QCOMPARE(barValues(*s.apps), QList<qreal>({7, 2}));
        QCOMPARE(s.apps->xAxis()->categoriesLabels(), QStringList({"e", "d"}));
        // Two bars put the axis end at 1.5, half a bar past the last centre.
        QCOMPARE(s.apps->xAxis()->max(), 1.5);
        // The series still has one bar set, so new data replaces the values rather than adding
        // sets.
        QCOMPARE(s.apps->series()->count(), 1);
    }

    // Each bar chart on its own, with no texts, theme or models above it: rows set on its table
    // model are drawn, and clicking a bar gives that bar's key.
    void barChartAloneGivesTheClickedKey_data() {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("bar");
        // Four days across the end of February 2025; bar 2 is 2025-03-01.
        QTest::newRow("days of a range") << "days" << dayKeys(QDate(2025, 2, 27), 4) << 2;
        QTest::newRow("months of all time") << "months" << monthKeys(QDate(2024, 11, 1), 5) << 3;
        QTest::newRow("applications")
            << "apps" << QStringList{"notes", "flutter_usage_dashboard"} << 1;
    }

    void barChartAloneGivesTheClickedKey() {
        QFETCH(QString, chart);
        QFETCH(QStringList, keys);
        QFETCH(int, bar);
        // Held as the base type; with no parent, each chart is shown as its own top-level window.
        std::unique_ptr<CountBarChart> shown;
        if (chart == u"apps") {
            shown = std::make_unique<TopAppsChart>();
        } else {
            auto time = std::make_unique<MonthlyChart>();
            // Day charts use the range span and month charts the all-time span.
            time->setTimeScale(chart == u"days" ? TimeUnit::day : TimeUnit::month,
                               chart == u"days" ? MonthlyChart::TimelineSpan::range
                                                : MonthlyChart::TimelineSpan::allTime);
            shown = std::move(time);
        }
        shown->resize(700, 320);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        QList<qint64> runs;
        QList<qreal> heights;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            // Counts cycle 2, 3, 4, 2, and so on, so neighbouring bars differ in height.
            runs << 2 + i % 3;
            heights << static_cast<qreal>(runs.last());
        }
        // Rows go straight into the chart's table model, with no DashboardData, and the bars must
        // follow them.
        shown->tableModel()->setRows(keys, runs);
        settle();
        QVERIFY(!shown->showsNoData());
        QCOMPARE(barValues(*shown), heights);

        QSignalSpy clicked(shown.get(), &CountBarChart::barClicked);
        QWidget* viewport = shown->chartView()->viewport();
        // Half the bar's own height at its index, well inside the bar.
        const QPoint onBar = viewPoint(*shown, {static_cast<qreal>(bar), heights[bar] / 2});
        QTest::mouseMove(viewport, onBar);
        // The spy connected to barClicked counts as a receiver, which is what turns on the
        // pointing hand the test waits for.
        QTRY_COMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, onBar);
        QCOMPARE(firstArguments(clicked), QStringList{keys[bar]});
    }

    // The pie on its own: a slice, a legend entry, and Space on the focused entry give the OS.
    // The legend takes the focus only while something listens.
    void pieChartAloneGivesTheClickedOs() {
        OsPieChart chart;
        chart.resize(700, 400);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.tableModel()->setRows({"macOS", "Windows", "Linux"}, {50, 30, 20});
        settle();
        QCOMPARE(chart.sliceLabelTexts(),
                 QStringList({"macOS\n50%", "Windows\n30%", "Linux\n20%"}));
        OsLegend* legend = chart.legend();
        // Nothing is connected to sliceClicked yet, so the legend takes no focus.
        QCOMPARE(legend->focusPolicy(), Qt::NoFocus);

        QSignalSpy clicked(&chart, &OsPieChart::sliceClicked);
        settle();
        // Once the spy is connected and the loop has settled, the legend accepts focus.
        QCOMPARE(legend->focusPolicy(), Qt::StrongFocus);
        // Slice 1 is Windows and legend entry 2 is Linux, in the order the rows were set.
        QTest::mouseClick(chart.chartView()->viewport(), Qt::LeftButton, {}, slicePoint(chart, 1));
        QTest::mouseClick(legend, Qt::LeftButton, {}, legendPoint(*legend, 2));
        QCOMPARE(firstArguments(clicked), QStringList({"Windows", "Linux"}));

        chart.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&chart));
        // Focus is cleared and given back with a tab reason, so it lands on the first entry, 0.
        legend->clearFocus();
        legend->setFocus(Qt::TabFocusReason);
        QCOMPARE(legend->focusedEntry(), 0);
        // Space clicks macOS, Tab moves to Windows inside the legend, and Space clicks Windows.
        QTest::keyClick(legend, Qt::Key_Space);
        QTest::keyClick(legend, Qt::Key_Tab);
        QTest::keyClick(legend, Qt::Key_Space);
        QCOMPARE(firstArguments(clicked), QStringList({"Windows", "Linux", "macOS", "Windows"}));
    }

    // A bar chart and its table on their own: a double-click on a bar, a double-click on a row
    // and Enter on the current row give the key of that figure. A double-click whose first click
    // changes the bars (a filter redraws them) still stands for the bar first clicked, and its
    // second press clicks nothing.
    void barChartAloneGivesTheActivatedKey_data() {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("bar");
        const QStringList days = dayKeys(QDate(2025, 2, 27), 4);
        const QStringList months = monthKeys(QDate(2024, 11, 1), 5);
        const QStringList apps{"notes", "flutter_usage_dashboard", "mail"};
        // Each gesture runs on all three kinds of chart, twelve rows in all.
        for (const char* gesture :
             {"double-click", "double-click, bars redrawn", "row double-click", "row Enter"}) {
            QTest::addRow("days, %s", gesture) << "days" << gesture << days << 2;
            QTest::addRow("months, %s", gesture) << "months" << gesture << months << 3;
            QTest::addRow("applications, %s", gesture) << "apps" << gesture << apps << 1;
        }
    }

    void barChartAloneGivesTheActivatedKey() {
        QFETCH(QString, chart);
        QFETCH(QString, gesture);
        QFETCH(QStringList, keys);
        QFETCH(int, bar);
        // The window outlives the chart and the table it holds.
        QWidget window;
        std::unique_ptr<CountBarChart> shown;
        if (chart == u"apps") {
            shown = std::make_unique<TopAppsChart>();
        } else {
            auto time = std::make_unique<MonthlyChart>();
            time->setTimeScale(chart == u"days" ? TimeUnit::day : TimeUnit::month,
                               chart == u"days" ? MonthlyChart::TimelineSpan::range
                                                : MonthlyChart::TimelineSpan::allTime);
            shown = std::move(time);
        }
        // The table views the chart's own model, so both show the same rows.
        CountTableView table(shown->tableModel());
        auto* column = new QVBoxLayout(&window);
        column->addWidget(shown.get());
        column->addWidget(&table);
        window.resize(700, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QList<qint64> runs;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            runs << 2 + i % 3;
        }
        shown->tableModel()->setRows(keys, runs);
        settle();

        QSignalSpy clicked(shown.get(), &CountBarChart::barClicked);
        QSignalSpy activated(shown.get(), &CountBarChart::barActivated);
        QSignalSpy rowActivated(&table, &CountTableView::rowActivated);
        QWidget* viewport = shown->chartView()->viewport();
        // A height of 1 lies inside every bar, since the smallest count is 2.
        const QPoint onBar = viewPoint(*shown, {static_cast<qreal>(bar), 1});
        if (gesture == u"double-click") {
            doubleClick(viewport, onBar);
        } else if (gesture == u"double-click, bars redrawn") {
            // The first click redraws the bars with other keys, one under the second press.
            doubleClick(viewport, onBar, [&] {
                QStringList others;
                for (const QString& key : keys) {
                    others << u"other "_qs + key;
                }
                // Every bar now stands for another key with ten runs, yet the activation must
                // still give the key first clicked.
                shown->tableModel()->setRows(others, QList<qint64>(keys.size(), 10));
                settle();
            });
        } else {
            // Sorted by runs, most first, so the row is found through the table's own order.
            table.sortByColumn(CountTableModel::runsColumn, Qt::DescendingOrder);
            int row = -1;
            for (int i = 0; i < table.model()->rowCount(); ++i) {
                // sortRole on column 0 gives the row's key; the keys are distinct, so one row
                // matches.
                if (table.model()->index(i, 0).data(CountTableModel::sortRole) == keys[bar]) {
                    row = i;
                }
            }
            QVERIFY(row >= 0);
            // The runs column is used, so the key has to come from the row rather than from the
            // text of the clicked cell.
            const QModelIndex index = table.model()->index(row, CountTableModel::runsColumn);
            if (gesture == u"row Enter") {
                table.setFocus();
                table.setCurrentIndex(index);
                QTest::keyClick(&table, Qt::Key_Return);
            } else {
                doubleClick(table.viewport(), table.visualRect(index).center());
            }
        }
        // Row gestures report through the table's rowActivated and click no bar; bar gestures both
        // click and activate.
        if (gesture.startsWith(u"row")) {
            QCOMPARE(firstArguments(rowActivated), QStringList{keys[bar]});
            QCOMPARE(clicked.size(), 0);
        } else {
            QCOMPARE(firstArguments(activated), QStringList{keys[bar]});
            QCOMPARE(firstArguments(clicked), QStringList{keys[bar]});
        }

        // A click after the double-click is a click again, and a double-click away from every
        // bar gives nothing.
        shown->tableModel()->setRows(keys, runs);
        settle();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, onBar);
        QCOMPARE(firstArguments(clicked).last(), keys[bar]);
        const qsizetype activations = activated.size();
        // With bars 0.8 wide, half a unit from a bar's centre lies in the gap between bars, or
        // past the last one.
        doubleClick(viewport, viewPoint(*shown, {bar + 0.5, 1}));
        QCOMPARE(activated.size(), activations);
    }

    // The pie and its table on their own: a double-click on a slice or a legend entry, Enter on
    // the focused entry and Enter on a row give the system. A slice's first click may leave that
    // system alone, drawn as the ring under the second press: the double-click still stands for
    // it and clicks once.
    void pieChartAloneGivesTheActivatedOs_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("clicks");
        // clicks is how many sliceClicked signals the gesture must give: a double-click's first
        // click counts once, and Enter counts none.
        QTest::newRow("slice double-click") << "slice" << 1 << 1;
        QTest::newRow("slice double-click, one system left") << "slice, ring" << 2 << 1;
        QTest::newRow("legend double-click") << "legend" << 2 << 1;
        QTest::newRow("legend double-click, one system left") << "legend, ring" << 1 << 1;
        QTest::newRow("Enter on the focused entry") << "legend Enter" << 1 << 0;
        QTest::newRow("Enter on a row") << "row Enter" << 2 << 0;
    }

    void pieChartAloneGivesTheActivatedOs() {
        QFETCH(QString, gesture);
        QFETCH(int, index);
        QFETCH(int, clicks);
        QWidget window;
        OsPieChart chart;
        CountTableView table(chart.tableModel());
        auto* column = new QVBoxLayout(&window);
        column->addWidget(&chart, 1);
        column->addWidget(&table);
        window.resize(700, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QStringList systems{"macOS", "Windows", "Linux"};
        chart.tableModel()->setRows(systems, {50, 30, 20});
        // The spies connect before settle(), so slices and legend are clickable and focusable when
        // the gesture starts.
        QSignalSpy clicked(&chart, &OsPieChart::sliceClicked);
        QSignalSpy activated(&chart, &OsPieChart::sliceActivated);
        QSignalSpy rowActivated(&table, &CountTableView::rowActivated);
        settle();
        const QString os = systems[index];
        // What a filter of the clicked system would leave.
        const auto oneLeft = [&] {
            chart.tableModel()->setRows({os}, {10});
            settle();
            // A single row must show the ring, so the second press lands on it.
            QVERIFY(chart.showsRing());
        };
        OsLegend* legend = chart.legend();
        if (gesture.startsWith(u"slice")) {
            // For the ring rows, oneLeft runs between the click and the second press, which
            // doubleClick then sends to the ring under the point.
            doubleClick(chart.chartView()->viewport(), slicePoint(chart, index),
                        gesture.endsWith(u"ring") ? std::function<void()>(oneLeft) : nullptr);
        } else if (gesture == u"legend Enter") {
            legend->setFocus(Qt::TabFocusReason);
            // Each Tab moves the focus one entry on from entry 0, reaching index.
            for (int i = 0; i < index; ++i) {
                QTest::keyClick(legend, Qt::Key_Tab);
            }
            QCOMPARE(legend->focusedEntry(), index);
            QTest::keyClick(legend, Qt::Key_Enter);
        } else if (gesture.startsWith(u"legend")) {
            doubleClick(legend, legendPoint(*legend, index),
                        gesture.endsWith(u"ring") ? std::function<void()>(oneLeft) : nullptr);
        } else {
            table.setFocus();
            // The table is not sorted here, so model row index is the system at that index.
            table.setCurrentIndex(table.model()->index(index, 0));
            QTest::keyClick(&table, Qt::Key_Enter);
        }
        if (gesture == u"row Enter") {
            QCOMPARE(firstArguments(rowActivated), QStringList{os});
            QCOMPARE(activated.size(), 0);
        } else {
            QCOMPARE(firstArguments(activated), QStringList{os});
        }
        // QStringList(clicks, os) repeats os clicks times, so a count of 0 expects no click at
        // all.
        QCOMPARE(firstArguments(clicked), QStringList(clicks, os));
    }

    void barClicksGiveTheKeyOfTheBar() {
        ChartScreen s;
        RecordList records = runsOf({{"notes", 4}, {"flutter_usage_dashboard", 2}});
        // One notes run in May adds a second month with a single run, while March holds all 6 runs
        // from runsOf.
        records.push_back(RunAt{day(2024, 5, 15)}.app(u"notes"));
        s.show(DashboardData(records));
        QStringList months;
        QStringList apps;
        connect(s.monthly, &MonthlyChart::barClicked, this,
                [&](const QString& key) { months << key; });
        const QMetaObject::Connection appClicks = connect(s.apps, &TopAppsChart::barClicked, this,
                                                          [&](const QString& key) { apps << key; });

        // Apps are sorted by runs, so bar 1 is the 2-run app.
        QTest::mouseClick(s.apps->chartView()->viewport(), Qt::LeftButton, {},
                          viewPoint(*s.apps, {1, 1}));
        // Bar 1 is 2024-05, so April, which has no runs, gets no bar; 0.5 lies inside its one-run
        // bar.
        QTest::mouseClick(s.monthly->chartView()->viewport(), Qt::LeftButton, {},
                          viewPoint(*s.monthly, {1, 0.5}));
        // Bar 0 is March, and 3 lies halfway up its 6 runs.
        QTest::mouseClick(s.monthly->chartView()->viewport(), Qt::LeftButton, {},
                          viewPoint(*s.monthly, {0, 3}));
        QCOMPARE(apps, QStringList({"flutter_usage_dashboard"}));
        QCOMPARE(months, QStringList({"2024-05", "2024-03"}));

        // The hand shows over a bar only while clicks lead somewhere.
        QWidget* viewport = s.apps->chartView()->viewport();
        QTest::mouseMove(viewport, viewPoint(*s.apps, {0, 2}));
        QTRY_COMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(viewport, viewPoint(*s.apps, {1, 3.5}));
        QTRY_COMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
        // Disconnecting the only receiver turns clicks off, so the move and click below give
        // neither a hand nor a key.
        disconnect(appClicks);
        QTest::mouseMove(viewport, viewPoint(*s.apps, {0, 2}));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, viewPoint(*s.apps, {0, 2}));
        QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(apps.size(), 1);
    }

    void sliceAndLegendClicksGiveTheOs() {
        ChartScreen s;
        s.os->setCounts(counts({{"macOS", 50}, {"Windows", 30}, {"Linux", 20}}));
        QStringList clicked;
        // Connected before settle(), so the legend and slices respond from the start.
        const QMetaObject::Connection osClicks = connect(s.os, &OsPieChart::sliceClicked, this,
                                                         [&](const QString& os) { clicked << os; });
        settle();

        QWidget* viewport = s.os->chartView()->viewport();
        QTest::mouseMove(viewport, slicePoint(*s.os, 1));
        QTRY_COMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, slicePoint(*s.os, 1));
        QCOMPARE(clicked, QStringList({"Windows"}));

        OsLegend* legend = s.os->legend();
        QTest::mouseMove(legend, legendPoint(*legend, 2));
        // Compared at once, with no retry, so the legend has to set its cursor on the move itself.
        QCOMPARE(legend->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(legend, Qt::LeftButton, {}, legendPoint(*legend, 2));
        QCOMPARE(clicked, QStringList({"Windows", "Linux"}));

        // From the keyboard: Tab steps through the entries, Space clicks the one with the focus
        // (Enter opens its runs), and Tab after the last one leaves the legend.
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        QCOMPARE(legend->focusPolicy(), Qt::StrongFocus);
        // The click put the ring on its entry.
        QCOMPARE(legend->focusedEntry(), 2);
        legend->clearFocus();
        legend->setFocus(Qt::TabFocusReason);
        QVERIFY(legend->hasFocus());
        QCOMPARE(legend->focusedEntry(), 0);
        QTest::keyClick(legend, Qt::Key_Space);
        QTest::keyClick(legend, Qt::Key_Tab);
        QCOMPARE(legend->focusedEntry(), 1);
        QCOMPARE(legend->accessibleName(), QStringLiteral("Windows"));
        QTest::keyClick(legend, Qt::Key_Space);
        QTest::keyClick(legend, Qt::Key_Tab);
        QTest::keyClick(legend, Qt::Key_Space);
        // The three Space presses added macOS, Windows and Linux after the two mouse clicks.
        QCOMPARE(clicked, QStringList({"Windows", "Linux", "macOS", "Windows", "Linux"}));
        QTest::keyClick(legend, Qt::Key_Tab);
        QVERIFY(!legend->hasFocus());

        // Fewer systems move the focus to an entry that still exists.
        legend->setFocus(Qt::BacktabFocusReason);
        // A back-tab reason puts the focus on the last entry, 2.
        QCOMPARE(legend->focusedEntry(), 2);
        s.os->setCounts(counts({{"macOS", 5}, {"Windows", 3}}));
        settle();
        // With two systems left the focus moves to the last entry still present, 1.
        QCOMPARE(legend->focusedEntry(), 1);
        QTest::keyClick(legend, Qt::Key_Space);
        QCOMPARE(clicked.last(), QStringLiteral("Windows"));

        // Without a receiver nothing is clickable or focusable.
        disconnect(osClicks);
        settle();
        QCOMPARE(legend->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(legend, Qt::LeftButton, {}, legendPoint(*legend, 0));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, slicePoint(*s.os, 0));
        // Still 6: the five above plus the Space on Windows, with nothing added once disconnected.
        QCOMPARE(clicked.size(), 6);
    }

    void topAppsToolTipGivesRunsAndUsers_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("text");
        // The run count follows the locale's grouping, 1,234 in English and 1.234 in Dutch; one
        // run and one user take the singular.
        QTest::newRow("English") << "en_US" << 0
                                 << QStringLiteral(
                                        "flutter_usage_dashboard\n1,234 runs \u00B7 56 users");
        QTest::newRow("Dutch") << "nl_NL" << 0
                               << QStringLiteral(
                                      "flutter_usage_dashboard\n1.234 keer \u00B7 56 gebruikers");
        QTest::newRow("English, one of each")
            << "en_US" << 1 << QStringLiteral("notes\n1 run \u00B7 1 user");
        QTest::newRow("Dutch, one of each")
            << "nl_NL" << 1 << QStringLiteral("notes\n1 keer \u00B7 1 gebruiker");
    }

    void topAppsToolTipGivesRunsAndUsers() {
        QFETCH(QString, language);
        QFETCH(int, bar);
        QFETCH(QString, text);
        ChartScreen s;
        s.locale.setLocale(language);
        settle();
        // setApps takes the user counts alongside the app counts, matched by index.
        s.apps->setApps(counts({{"flutter_usage_dashboard", 1234}, {"notes", 1}}), {56, 1});
        settle();
        emit s.apps->barSet()->hovered(true, bar);
        QTRY_VERIFY(s.apps->toolTip()->isVisible());
        QCOMPARE(s.apps->toolTip()->text(), text);
    }

    void setAppsShowsTheFirstFifteen() {
        ChartScreen s;
        TextCounts apps;
        std::vector<qint64> users;
        // Counts run from 200 down to 10, most first, while users are given for the first 15 apps
        // only.
        for (int i = 20; i >= 1; --i) {
            apps.emplace_back(QStringLiteral("app%1").arg(i, 2, 10, QLatin1Char('0')), i * 10);
        }
        for (int i = 0; i < 15; ++i) {
            users.push_back(i + 1);
        }
        s.apps->setApps(apps, users);
        settle();
        QCOMPARE(s.apps->keys().size(), 15);
        QCOMPARE(s.apps->keys().first(), QStringLiteral("app20"));
        QCOMPARE(s.apps->keys().last(), QStringLiteral("app06"));
        QCOMPARE(barValues(*s.apps).last(), 60.0);
        // Bar 14 is app06, with 60 runs and the fifteenth user count, 15.
        emit s.apps->barSet()->hovered(true, 14);
        QTRY_VERIFY(s.apps->toolTip()->isVisible());
        QCOMPARE(s.apps->toolTip()->text(), QStringLiteral("app06\n60 runs \u00B7 15 users"));

        // Without the users (as from DashboardData) the label holds the name alone.
        const RecordList records = runsOf({{"notes", 2}});
        // setData gives no users, so the tip shows the name alone.
        s.apps->setData(DashboardData(records));
        settle();
        emit s.apps->barSet()->hovered(true, 0);
        QTRY_VERIFY(s.apps->toolTip()->isVisible());
        QCOMPARE(s.apps->toolTip()->text(), QStringLiteral("notes"));
    }

    void timeChartExplainsItsTimeInBothLanguages() {
        ChartScreen s;
        // The view's tool tip explains the time basis, checked by key words in each language.
        QVERIFY(s.monthly->chartView()->toolTip().contains(QStringLiteral("UTC")));
        QVERIFY(s.monthly->chartView()->toolTip().contains(QStringLiteral("wall-clock")));
        s.locale.setLocale(QStringLiteral("nl_NL"));
        settle();
        QVERIFY(s.monthly->chartView()->toolTip().contains(QStringLiteral("kloktijd")));
    }

    void timeLabelsNeverOverlap_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("days");
        QTest::addColumn<QString>("language");
        // Each language gets day ranges of 7 to 92 and month ranges of 4 to 130.
        const QDate start(2025, 4, 9);
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("nl")}) {
            for (const int length : {7, 30, 31, 92}) {
                QTest::addRow("%d days, %s", length, qPrintable(language))
                    << dayKeys(start, length) << true << language;
            }
            for (const int length : {4, 13, 24, 60, 130}) {
                QTest::addRow("%d months, %s", length, qPrintable(language))
                    << monthKeys(start, length) << false << language;
            }
        }
    }

    // At every width from far below the dashboard's narrowest chart up, the chosen labels stand
    // apart and inside the chart; every bar is labelled where all fit, and the labels fall on
    // natural boundaries.
    void timeLabelsNeverOverlap() {
        QFETCH(QStringList, keys);
        QFETCH(bool, days);
        QFETCH(QString, language);
        QFont font;
        font.setPixelSize(12);
        const QFontMetricsF metrics(font);
        const QLocale locale(language);
        // Each width stands for the plot's width, and step is the width per bar: 30 days at 600
        // give 20.
        for (const qreal width : {160.0, 320.0, 600.0, 1000.0, 1400.0, 2400.0}) {
            const qreal step = width / static_cast<qreal>(keys.size());
            const BarPlacement placement{40 + step / 2, step, 0, 40 + width + 8};
            const QStringList labels = days ? fitDayLabels(keys, locale, metrics, placement)
                                            : fitMonthLabels(keys, locale, metrics, placement);
            // The fitters return one entry per key, left empty where a bar stays unlabelled.
            QCOMPARE(labels.size(), keys.size());
            const QList<LabelBox> boxes = labelBoxes(labels, metrics, placement);
            QVERIFY2(!boxes.isEmpty(), qPrintable(QStringLiteral("none at %1").arg(width)));
            const QString overlap = overlapOf(boxes, placement.minX, placement.maxX);
            QVERIFY2(overlap.isEmpty(),
                     qPrintable(QStringLiteral("%1 at %2").arg(overlap).arg(width)));
            qreal widest = 0;
            for (const QString& key : keys) {
                widest = std::max(
                    widest, metrics.horizontalAdvance(days ? dayAxisLabel(key, locale)
                                                           : rangeMonthAxisLabel(key, locale)));
            }
            // Every bar must be labelled when each step has room for the widest label, the gap and
            // one more pixel, from a width of 600 on.
            if (step >= widest + axisLabelGap + 1 && width >= 600) {
                QCOMPARE(boxes.size(), keys.size());
            }
            for (const LabelBox& box : boxes) {
                const QDate date = days ? QDate::fromString(keys[box.bar], Qt::ISODate)
                                        : QDate::fromString(keys[box.bar] + "-01", Qt::ISODate);
                // When only some bars are labelled, day labels must fall on a Monday or a month's
                // first day, and month labels on January, April, July or October; when every bar
                // is labelled, any bar may carry one.
                const bool natural = boxes.size() == keys.size() ||
                                     (days ? date.dayOfWeek() == Qt::Monday || date.day() == 1
                                           : (date.month() - 1) % 3 == 0);
                QVERIFY2(natural, qPrintable(box.text));
            }
        }
    }

    void timeChartLabelsFitTheChart_data() {
        // fewest is the least number of labels the real chart must show at that width.
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("days");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fewest");
        const QDate start(2025, 6, 3);
        for (const int width : {1100, 1600, 2560}) {
            QTest::addRow("7 days at %d", width) << dayKeys(start, 7) << true << width << 7;
            QTest::addRow("30 days at %d", width) << dayKeys(start, 30) << true << width << 4;
            QTest::addRow("92 days at %d", width) << dayKeys(start, 92) << true << width << 3;
            QTest::addRow("13 months at %d", width) << monthKeys(start, 13) << false << width << 5;
            QTest::addRow("40 months at %d", width) << monthKeys(start, 40) << false << width << 4;
        }
    }

    // The real chart at the card widths of the dashboard from its minimum size up, and again
    // after the window narrows.
    void timeChartLabelsFitTheChart() {
        QFETCH(QStringList, keys);
        QFETCH(bool, days);
        QFETCH(int, width);
        QFETCH(int, fewest);
        ChartScreen s({width, 720});
        // The range span makes the chart fit its labels to the space, which fitsLabels() reports
        // and the all-time span does not.
        s.monthly->setTimeline(days ? TimeUnit::day : TimeUnit::month, timelineOf(keys),
                               MonthlyChart::TimelineSpan::range);
        settle();
        QVERIFY(s.monthly->fitsLabels());
        QCOMPARE(s.monthly->showsDays(), days);
        QCOMPARE(s.monthly->keys(), keys);
        int shown = 0;
        QString overlap = overlapOnChart(*s.monthly, &shown);
        QVERIFY2(overlap.isEmpty(), qPrintable(overlap));
        QVERIFY2(shown >= fewest, qPrintable(QString::number(shown)));

        const qreal wide = s.monthly->chart()->plotArea().width();
        // Halving the window narrows the plot; QTRY waits until the plot has shrunk by more than a
        // quarter of the old window width before the labels are checked again.
        s.window.resize(width / 2, 720);
        settle();
        QTRY_VERIFY(s.monthly->chart()->plotArea().width() < wide - width / 4);
        settle();
        overlap = overlapOnChart(*s.monthly, &shown);
        QVERIFY2(overlap.isEmpty(), qPrintable(overlap));
        // Even at half width at least two labels must remain.
        QVERIFY(shown >= 2);
    }

    void allTimeTimelineIsLabelledAsBefore() {
        ChartScreen s;
        RecordList records;
        for (const int month : {1, 2, 7, 9}) {
            records.push_back(RunAt{day(2024, month, 15)});
        }
        records.push_back(RunAt{day(2025, 1, 15)});
        const DashboardData data(records);
        s.monthly->setData(data);
        settle();
        const QStringList shown = s.monthly->xAxis()->categoriesLabels();
        // Five months from January to January; the all-time timeline labels only the January and
        // July keys present.
        QCOMPARE(shown, QStringList({"2024-01", "2024-07", "2025-01"}));

        // The default span draws the same all-time labels and does not fit them to the width.
        s.monthly->setTimeline(TimeUnit::month, data.countByYearMonth());
        settle();
        QVERIFY(!s.monthly->fitsLabels());
        QCOMPARE(s.monthly->xAxis()->categoriesLabels(), shown);
        QCOMPARE(barValues(*s.monthly), QList<qreal>({1, 1, 1, 1, 1}));

        // The same months as a range read as months with their year, Dutch in Dutch.
        s.locale.setLocale(QStringLiteral("nl_NL"));
        settle();
        s.monthly->setTimeline(TimeUnit::month, data.countByYearMonth(),
                               MonthlyChart::TimelineSpan::range);
        settle();
        // In the range span, months read as a short month name with the year, in the locale's
        // language.
        QCOMPARE(s.monthly->xAxis()->categoriesLabels(),
                 QStringList({"jan 2024", "feb 2024", "jul 2024", "sep 2024", "jan 2025"}));
        // The table's first header follows the unit: Maand for months and Dag for days in Dutch.
        QCOMPARE(s.monthly->tableModel()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Maand"));
        s.monthly->setTimeline(TimeUnit::day, timelineOf(dayKeys(QDate(2025, 7, 4), 3)));
        settle();
        QCOMPARE(s.monthly->xAxis()->categoriesLabels(), QStringList({"4 jul", "5 jul", "6 jul"}));
        QCOMPARE(s.monthly->tableModel()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Dag"));
    }

    void rangeWithoutRunsShowsNoData() {
        ChartScreen s;
        // Thirty days with zero runs count as no data and leave no keys, while one run a day is
        // enough to draw bars.
        s.monthly->setTimeline(TimeUnit::day, timelineOf(dayKeys(QDate(2025, 7, 4), 30), 0));
        settle();
        QVERIFY(s.monthly->showsNoData());
        QVERIFY(s.monthly->keys().isEmpty());
        s.monthly->setTimeline(TimeUnit::day, timelineOf(dayKeys(QDate(2025, 7, 4), 30), 1));
        settle();
        QVERIFY(!s.monthly->showsNoData());
    }

    void dayBarClickGivesTheDayKey() {
        ChartScreen s;
        TextCounts rows = timelineOf(dayKeys(QDate(2025, 2, 27), 4), 2);
        rows[2].second = 5; // 2025-03-01
        s.monthly->setTimeline(TimeUnit::day, rows, MonthlyChart::TimelineSpan::range);
        QSignalSpy clicked(s.monthly.data(), &MonthlyChart::barClicked);
        settle();
        // {2, 4} lies inside the 5-run bar at index 2.
        QTest::mouseClick(s.monthly->chartView()->viewport(), Qt::LeftButton, {},
                          viewPoint(*s.monthly, {2, 4}));
        QCOMPARE(firstArguments(clicked), QStringList({"2025-03-01"}));
    }

    void timeLabelTexts_data() {
        // Invalid dates such as 30 February or month 13 give empty labels, and Dutch abbreviations
        // carry no full stop.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        QTest::newRow("day, English") << "2025-07-04"
                                      << "en"
                                      << "4 Jul";
        QTest::newRow("day, Dutch: no full stop") << "2025-07-04"
                                                  << "nl"
                                                  << "4 jul";
        QTest::newRow("leap day") << "2024-02-29"
                                  << "en"
                                  << "29 Feb";
        QTest::newRow("month, English") << "2025-07"
                                        << "en"
                                        << "Jul 2025";
        QTest::newRow("month, Dutch") << "2025-03"
                                      << "nl"
                                      << "mrt 2025";
        QTest::newRow("not a day") << "2025-02-30"
                                   << "en"
                                   << "";
        QTest::newRow("not a month") << "2025-13"
                                     << "en"
                                     << "";
    }

    void timeLabelTexts() {
        QFETCH(QString, key);
        QFETCH(QString, language);
        QFETCH(QString, label);
        const QLocale locale(language);
        // A 10-character key is read as a day, yyyy-MM-dd, and anything else as a month.
        QCOMPARE(key.size() == 10 ? dayAxisLabel(key, locale) : rangeMonthAxisLabel(key, locale),
                 label);
    }

    // Not a check: with TALLYSCOPE_SHOTS set to a folder, writes the charts in light and dark
    // mode, English and Dutch, for a person to look at.
    void screenshots() {
        const QString folder = qEnvironmentVariable("TALLYSCOPE_SHOTS");
        if (folder.isEmpty()) {
            QSKIP("TALLYSCOPE_SHOTS is not set");
        }
        // mkpath creates the folder and any missing parents, so the saves below have somewhere to
        // write.
        QDir().mkpath(folder);
        RecordList records;
        const QStringList apps{"flutter_usage_dashboard",
                               "dart_format_tool",
                               "notes",
                               "flutter_invoice_scanner_pro",
                               "calendar",
                               "chat",
                               "maps",
                               "photo_editor",
                               "dart_build_runner",
                               "weather",
                               "music player",
                               "file_manager",
                               "terminal",
                               "browser",
                               "mail",
                               "calculator",
                               "todo"};
        const QStringList systems{"macOS", "Windows", "Linux", "iOS", "Android"};
        int n = 0;
        for (int year = 2024; year <= 2025; ++year) {
            for (int month = 1; month <= 12; ++month) {
                // Each month gets 40 plus 0 to 89 runs depending on month and year, and n counts
                // every run made so far.
                for (int i = 0; i < 40 + (month * 37 + year) % 90; ++i, ++n) {
                    records.push_back(
                        RunAt{day(year, month, 15)}
                            .app(apps[static_cast<int>(std::sqrt(n % 289)) % apps.size()])
                            .os(systems[(n % 11) % systems.size()]));
                }
            }
        }
        const RecordList oneOs = runsOf({{"a", 3}});
        // The time chart over ranges of days and months, at the dashboard's narrowest card and
        // wider.
        const auto ranged = [](const QStringList& keys) {
            TextCounts rows;
            for (qsizetype i = 0; i < keys.size(); ++i) {
                // Heights vary between 20 and 69, so the bars are not all alike.
                rows.emplace_back(keys[i], 20 + (i * 37) % 50);
            }
            return rows;
        };
        const QList<std::pair<QString, TextCounts>> ranges{
            {"7days", ranged(dayKeys(QDate(2025, 6, 26), 7))},
            {"30days", ranged(dayKeys(QDate(2025, 6, 10), 30))},
            {"92days", ranged(dayKeys(QDate(2025, 4, 1), 92))},
            {"12months", ranged(monthKeys(QDate(2024, 7, 1), 13))}};
        for (const int width : {1110, 1800}) {
            for (const bool dark : {false, true}) {
                for (const QString& language : {QStringLiteral("en_US"), QStringLiteral("nl_NL")}) {
                    ChartScreen s({width, 760});
                    if (dark) {
                        s.darkMode.toggleMode();
                    }
                    s.locale.setLocale(language);
                    settle();
                    for (const auto& [name, rows] : ranges) {
                        s.monthly->setTimeline(name.endsWith("days") ? TimeUnit::day
                                                                     : TimeUnit::month,
                                               rows, MonthlyChart::TimelineSpan::range);
                        settle();
                        // The time chart's parent is grabbed, with the file named after the range,
                        // the width, the theme and the language.
                        QVERIFY(s.monthly->parentWidget()->grab().save(
                            QStringLiteral("%1/time-%2-%3-%4-%5.png")
                                .arg(folder, name)
                                .arg(width)
                                .arg(dark ? "dark" : "light", language)));
                    }
                }
            }
        }
        for (const QSize size : {QSize(1280, 760), QSize(800, 600)}) {
            for (const bool dark : {false, true}) {
                for (const QString& language : {QStringLiteral("en_US"), QStringLiteral("nl_NL")}) {
                    ChartScreen s(size);
                    if (dark) {
                        s.darkMode.toggleMode();
                    }
                    s.locale.setLocale(language);
                    settle();
                    s.show(DashboardData(records));
                    const QString name = QStringLiteral("%1/charts-%2x%3-%4-%5.png")
                                             .arg(folder)
                                             .arg(size.width())
                                             .arg(size.height())
                                             .arg(dark ? "dark" : "light", language);
                    QVERIFY(s.window.grab().save(name));
                    // Only at 1280 wide is the sparse state captured too: an empty time chart, a
                    // single app with one user, and the OS counts of those same single-app
                    // records.
                    if (size.width() == 1280) {
                        const RecordList none;
                        s.monthly->setData(DashboardData(none));
                        s.apps->setApps(DashboardData(oneOs).topApps(TopAppsChart::appLimit), {1});
                        s.os->setCounts(DashboardData(oneOs).countByOs());
                        settle();
                        QChart* chart = s.apps->chart();
                        QTest::mouseMove(s.apps->chartView()->viewport(),
                                         s.apps->chartView()->mapFromScene(chart->mapToScene(
                                             chart->mapToPosition({0, 1}, s.apps->series()))));
                        // The offscreen platform reports no hover from a synthetic move.
                        emit s.apps->barSet()->hovered(true, 0);
                        QTRY_VERIFY(s.apps->toolTip()->isVisible());
                        // Saved next to the first image, with -few inserted before .png.
                        QVERIFY(s.window.grab().save(QString(name).replace(".png", "-few.png")));
                    }
                }
            }
        }
    }
};

// QTEST_MAIN supplies main, which creates the application and runs each private slot of TestCharts
// as a test.
QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
