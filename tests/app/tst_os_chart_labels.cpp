// The OS chart's slice labels as the dashboard draws them in windows 1280, 1600 and 2560 wide,
// over 2 to 20 systems with slices under 1 %: no two labels overlap, each lies inside the chart
// and outside the pie or on its own slice, and in the drawn pixels each box sits behind its text.
// A slice without a label keeps its legend entry and tells its figures on hover.

#include "dashboard_fixture.h"
#include "pie_geometry.h"
#include "support/records.h"
#include "widgets/charts/chart_tool_tip.h"
#include "widgets/charts/os_legend.h"
#include "widgets/charts/os_pie_chart.h"
#include "widgets/charts/pie_slice_label.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QPieSeries>
#include <QPieSlice>
#include <QtTest>

#include <numeric>

using namespace tallyscope;
using namespace tallyscope::testing;

namespace {

using Counts = QList<int>;

const QStringList systemNames = {
    "Windows 11",         "Windows 10",    "macOS 14",
    "macOS 13",           "Ubuntu 22.04",  "macOS 15",
    "Ubuntu 24.04",       "Debian 12",     "Windows Server 2022",
    "Fedora 40",          "Linux Mint 21", "Arch Linux",
    "openSUSE Leap 15.5", "ChromeOS",      "FreeBSD 14",
    "Windows 8.1",        "macOS 12",      "Pop!_OS 22.04",
    "Rocky Linux 9",      "unknown",
};

// n systems, most runs first, of which the last `tiny` have under 1 % each.
Counts falling(int n, int tiny) {
    Counts counts;
    int value = 2000;
    for (int i = 0; i < n - tiny; ++i) {
        counts << value;
        value = value * 2 / 3;
    }
    const int total = std::accumulate(counts.cbegin(), counts.cend(), 0);
    for (int i = 0; i < tiny; ++i) {
        counts << std::max(1, total / (150 + 20 * i));
    }
    return counts;
}

RecordList recordsOf(const Counts& counts) {
    RecordList records;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        for (int run = 0; run < counts[i]; ++run) {
            records.push_back(RunAt{day(2026, 1 + run % 12, 1 + run % 28)}.os(systemNames.at(i)));
        }
    }
    return records;
}

// Whether a pixel is the labels' text: near black, which no slice colour is.
bool textPixel(QRgb pixel) {
    return qRed(pixel) < 90 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

// The box of every shown label in the chart's coordinates, by slice.
QList<std::optional<QRectF>> labelBoxes(const OsPieChart& pie) {
    QList<std::optional<QRectF>> boxes;
    for (const PieSliceLabel* label : pie.sliceLabels()) {
        boxes << (label->isVisible() ? std::optional(label->mapRectToParent(label->boundingRect()))
                                     : std::nullopt);
    }
    return boxes;
}

} // namespace

class TestOsChartLabels : public QObject {
    Q_OBJECT

private slots:
    // A desktop's own font is not the dashboard's, so a label measured in the one and drawn in
    // the other shows.
    void initTestCase() { QApplication::setFont(QFont(u"DejaVu Sans"_qs, 13)); }
    void init() { beginRootCase(); }
    void cleanup() { endRootCase(); }

    void labelsCanBeRead_data() {
        QTest::addColumn<Counts>("counts");
        QTest::addColumn<QSize>("window");
        const QList<QPair<const char*, Counts>> distributions = {
            {"2 systems", {700, 300}},
            {"2 systems, one under 1 %", {995, 5}},
            {"4 systems", {400, 250, 200, 150}},
            {"10 systems, 3 under 1 %", falling(10, 3)},
            {"15 systems, 5 under 1 %", falling(15, 5)},
            {"20 systems, 8 under 1 %", falling(20, 8)},
        };
        for (const QSize window : {QSize(1280, 960), QSize(1600, 1000), QSize(2560, 1440)}) {
            for (const auto& [name, counts] : distributions) {
                QTest::addRow("%s, %d wide", name, window.width()) << counts << window;
            }
        }
    }

    void labelsCanBeRead() {
        QFETCH(Counts, counts);
        QFETCH(QSize, window);
        Dashboard d(recordsOf(counts), window);
        settle();
        OsPieChart& pie = *d.page()->osPieChart();
        QCOMPARE(pie.series()->count(), counts.size());

        const QChart& chart = *pie.chart();
        const QPointF centre = chart.plotArea().center();
        const qreal radius = pie.pieRadius();
        const QList<std::optional<QRectF>> boxes = labelBoxes(pie);
        QVERIFY(boxes.front().has_value());
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            if (!boxes[i]) {
                continue;
            }
            const QRectF box = *boxes[i];
            const QPieSlice* slice = pie.series()->slices().at(i);
            QVERIFY2(chart.rect().contains(box), qPrintable(systemNames.at(i)));
            QVERIFY2(
                outsideOrOnOwnSlice(box, centre, radius, slice->startAngle(), slice->angleSpan()),
                qPrintable(systemNames.at(i)));
            for (qsizetype j = i + 1; j < boxes.size(); ++j) {
                QVERIFY2(!boxes[j] || !box.intersects(*boxes[j]),
                         qPrintable(systemNames.at(i) + u" and "_qs + systemNames.at(j)));
            }
        }

        // The drawn text: every dark pixel belongs to a box, and in each box the text is
        // centred with room around it.
        QChartView& view = *pie.chartView();
        const QImage image = view.grab().toImage();
        QList<QRect> drawn;
        for (const auto& box : boxes) {
            drawn << (box ? view.mapFromScene(chart.mapRectToScene(*box)).boundingRect() : QRect());
        }
        QList<QRect> ink(drawn.size());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!textPixel(image.pixel(x, y))) {
                    continue;
                }
                const auto owner = std::find_if(drawn.cbegin(), drawn.cend(),
                                                [&](const QRect& r) { return r.contains(x, y); });
                QVERIFY2(owner != drawn.cend(),
                         qPrintable(u"text outside a box at %1,%2"_qs.arg(x).arg(y)));
                QRect& covered = ink[owner - drawn.cbegin()];
                covered = covered.united(QRect(x, y, 1, 1));
            }
        }
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            if (drawn[i].isNull()) {
                continue;
            }
            QVERIFY2(!ink[i].isNull(), qPrintable(systemNames.at(i)));
            QVERIFY2(drawn[i].adjusted(3, 2, -3, -2).contains(ink[i]),
                     qPrintable(systemNames.at(i)));
            const QPointF offCentre = QRectF(ink[i]).center() - QRectF(drawn[i]).center();
            QVERIFY2(std::abs(offCentre.x()) <= 3 && std::abs(offCentre.y()) <= 3,
                     qPrintable(systemNames.at(i)));
            // Snug: the box is measured for the very font the text is drawn in.
            const QSize margin = drawn[i].size() - ink[i].size();
            QVERIFY2(margin.width() <= 18 && margin.height() <= 16,
                     qPrintable(
                         systemNames.at(i) +
                         u": %1 x %2 around the text"_qs.arg(margin.width()).arg(margin.height())));
        }
    }

    // A slice without room for its label is still in the legend and tells its name, runs and
    // share when the pointer rests on it.
    void aSliceWithoutALabelTellsItsFiguresOnHover() {
        const Counts counts = falling(20, 8);
        Dashboard d(recordsOf(counts), {1280, 960});
        settle();
        OsPieChart& pie = *d.page()->osPieChart();
        QCOMPARE(pie.legend()->entries().size(), 20);
        const QList<std::optional<QRectF>> boxes = labelBoxes(pie);
        const auto missing = std::find(boxes.crbegin(), boxes.crend(), std::nullopt);
        QVERIFY(missing != boxes.crend());
        const auto index = std::distance(missing, boxes.crend()) - 1;

        emit pie.series()->hovered(pie.series()->slices().at(index), true);
        QTRY_VERIFY(pie.toolTip()->isVisible());
        const int total = std::accumulate(counts.cbegin(), counts.cend(), 0);
        QVERIFY(counts.at(index) * 100 < total);
        QCOMPARE(pie.toolTip()->text(), systemNames.at(index) + u'\n' +
                                            QString::number(counts.at(index)) +
                                            u" runs \u00B7 <1%"_qs);

        // On to a labelled slice: the label stays up and tells the other one.
        emit pie.series()->hovered(pie.series()->slices().at(index), false);
        emit pie.series()->hovered(pie.series()->slices().at(0), true);
        QVERIFY(pie.toolTip()->isVisible());
        QVERIFY(pie.toolTip()->text().startsWith(systemNames.at(0) + u'\n'));
        emit pie.series()->hovered(pie.series()->slices().at(0), false);
        QTRY_VERIFY(!pie.toolTip()->isVisible());
    }
};

QTEST_MAIN(TestOsChartLabels)
#include "tst_os_chart_labels.moc"
