// Where a pie's labels go: never over each other, never over another slice, inside the chart,
// at their usual place where that is free, over distributions of 2 to 20 operating systems with
// slices under 1 % and chart sizes from a narrow card to a wide screen.

#include "pie_geometry.h"
#include "widgets/charts/chart_style.h"
#include "widgets/charts/pie_label_layout.h"
#include "widgets/charts/pie_slice_label.h"

#include <QLineF>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

using namespace tallyscope;
using tallyscope::testing::clockAngle;
using tallyscope::testing::outsideOrOnOwnSlice;

namespace {

using Shares = QList<qint64>;

const QStringList systemNames = {
    "Windows 11",         "Windows 10",    "macOS 14",
    "macOS 13",           "Ubuntu 22.04",  "macOS 15",
    "Ubuntu 24.04",       "Debian 12",     "Windows Server 2022",
    "Fedora 40",          "Linux Mint 21", "Arch Linux",
    "openSUSE Leap 15.5", "ChromeOS",      "FreeBSD 14",
    "Windows 8.1",        "macOS 12",      "Pop!_OS 22.04",
    "Rocky Linux 9",      "unknown",
};

// The slices of the counts, from 12 o'clock clockwise, each with the size of its real label.
std::vector<PieLabelLayout::Slice> slicesOf(const Shares& counts, QStringList* texts = nullptr) {
    const qint64 total = std::accumulate(counts.cbegin(), counts.cend(), qint64{0});
    std::vector<PieLabelLayout::Slice> slices;
    qreal start = 0;
    PieSliceLabel label(nullptr);
    for (qsizetype i = 0; i < counts.size(); ++i) {
        const double share = static_cast<double>(counts[i]) / static_cast<double>(total);
        label.setText(systemNames.at(i) + u'\n' + sharePercentLabel(share));
        if (texts != nullptr) {
            *texts << label.text();
        }
        slices.push_back({start, share * 360, label.boundingRect().size()});
        start += share * 360;
    }
    return slices;
}

// counts, from largest to smallest as the dashboard gives them, of n systems of which the last
// `tiny` have under 1 % each.
Shares falling(int n, int tiny) {
    Shares counts;
    qint64 value = 40'000;
    for (int i = 0; i < n - tiny; ++i) {
        counts << value;
        value = value * 2 / 3;
    }
    const qint64 total = std::accumulate(counts.cbegin(), counts.cend(), qint64{0});
    for (int i = 0; i < tiny; ++i) {
        // Under 1 % of the whole even with the other tiny ones added.
        counts << total / (150 + 20 * i);
    }
    return counts;
}

} // namespace

class TestPieLabelLayout : public QObject {
    Q_OBJECT

private slots:
    void labelsNeverCollide_data() {
        QTest::addColumn<Shares>("counts");
        QTest::addColumn<int>("side");

        const QList<QPair<const char*, Shares>> distributions = {
            {"2 systems", {60, 40}},
            {"2 systems, one under 1 %", {995, 5}},
            {"3 systems", {50, 30, 20}},
            {"4 systems, long names", {40, 25, 20, 15}},
            {"10 systems as sampled", {40, 28, 10, 5, 5, 4, 3, 2, 2, 1}},
            {"10 systems, 3 under 1 %", falling(10, 3)},
            {"15 systems, 5 under 1 %", falling(15, 5)},
            {"20 systems, 8 under 1 %", falling(20, 8)},
            {"20 systems, 15 under 1 %", falling(20, 15)},
            {"20 equal systems", Shares(20, 7)},
            {"20 systems, tiny between large",
             {900, 3, 800, 2, 700, 4, 600, 1, 500, 2, 400, 3, 300, 1, 200, 2, 100, 1, 90, 1}},
        };
        // The chart's side in the card of a window 1280, 1600 and 2560 wide, and around them.
        for (const int side : {220, 300, 344, 400, 520}) {
            for (const auto& [name, counts] : distributions) {
                QTest::addRow("%s, side %d", name, side) << counts << side;
            }
        }
    }

    void labelsNeverCollide() {
        QFETCH(Shares, counts);
        QFETCH(int, side);
        const QRectF bounds(0, 0, side, side);
        // As the pie chart: the plot inside the chart's margins, the radius 50 inside the plot.
        const QRectF plot = bounds.adjusted(8, 16, -8, -8);
        const QPointF centre = plot.center();
        const qreal radius = std::clamp(std::min(plot.width(), plot.height()) / 2 - 50, 0.0, 110.0);
        const std::vector<PieLabelLayout::Slice> slices = slicesOf(counts);

        const auto placed = PieLabelLayout(centre, radius, 120, bounds).place(slices);

        QCOMPARE(placed.size(), slices.size());
        int labelled = 0;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            if (!placed[i]) {
                continue;
            }
            ++labelled;
            const QRectF& box = *placed[i];
            QCOMPARE(box.size(), slices[i].labelSize);
            QVERIFY2(bounds.contains(box), qPrintable(systemNames.at(qsizetype(i))));
            QVERIFY2(
                outsideOrOnOwnSlice(box, centre, radius, slices[i].startAngle, slices[i].angleSpan),
                qPrintable(systemNames.at(qsizetype(i))));
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                QVERIFY2(!placed[j] || !box.intersects(*placed[j]),
                         qPrintable(systemNames.at(qsizetype(i)) + u" and "_qs +
                                    systemNames.at(qsizetype(j))));
            }
        }
        // The largest slice always has room for its label, and a pie of up to four has all.
        QVERIFY(placed.front().has_value());
        if (counts.size() <= 4 && side >= 300) {
            QCOMPARE(labelled, counts.size());
        }
    }

    // Where the usual place is free the label takes it: 120 from the centre, mid-slice.
    void freeLabelsKeepTheirPlace() {
        const QRectF bounds(0, 0, 400, 400);
        const QPointF centre = bounds.adjusted(8, 16, -8, -8).center();
        const std::vector<PieLabelLayout::Slice> slices = slicesOf({50, 30, 20});
        const auto placed = PieLabelLayout(centre, 110, 120, bounds).place(slices);
        for (std::size_t i = 0; i < slices.size(); ++i) {
            QVERIFY(placed[i].has_value());
            const QPointF home =
                centre +
                PieLabelLayout::direction(slices[i].startAngle + slices[i].angleSpan / 2) * 120;
            QVERIFY(QLineF(placed[i]->center(), home).length() < 1e-6);
        }
    }

    // Slices under 1 % side by side have no room for all their labels: those that fit stay
    // within their slice's angles, next to it, and the others have none.
    void crowdedTinySlicesGiveUpTheirLabels() {
        const QRectF bounds(0, 0, 344, 344);
        const QPointF centre = bounds.adjusted(8, 16, -8, -8).center();
        const std::vector<PieLabelLayout::Slice> slices = slicesOf(falling(20, 15));
        const auto placed = PieLabelLayout(centre, 110, 120, bounds).place(slices);
        QVERIFY(std::count(placed.cbegin(), placed.cend(), std::nullopt) > 0);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            if (!placed[i]) {
                continue;
            }
            const QPointF offset = placed[i]->center() - centre;
            const qreal degrees = clockAngle(placed[i]->center(), centre);
            QVERIFY2(std::fmod(degrees - slices[i].startAngle + 720, 360) <= slices[i].angleSpan,
                     qPrintable(systemNames.at(qsizetype(i))));
            QVERIFY(std::hypot(offset.x(), offset.y()) <
                    110 + PieLabelLayout::maxReachPastRim +
                        std::hypot(slices[i].labelSize.width(), slices[i].labelSize.height()));
        }
    }

    void nothingToPlace_data() {
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<QRectF>("bounds");
        QTest::newRow("no pie") << 0.0 << QRectF(0, 0, 300, 300);
        QTest::newRow("no room") << 110.0 << QRectF();
    }

    void nothingToPlace() {
        QFETCH(qreal, radius);
        QFETCH(QRectF, bounds);
        const auto placed =
            PieLabelLayout(QPointF(150, 150), radius, 120, bounds).place(slicesOf({3, 1}));
        QCOMPARE(placed.size(), 2u);
        QVERIFY(!placed[0] && !placed[1]);
    }
};

QTEST_MAIN(TestPieLabelLayout)
#include "tst_pie_label_layout.moc"
