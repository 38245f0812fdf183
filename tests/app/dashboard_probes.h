#pragma once

#include "frame/components/display/orv_text.h"
#include "frame/components/overlay/orv_toast_entry.h"
#include "widgets/charts/count_bar_chart.h"
#include "widgets/charts/os_legend.h"
#include "widgets/charts/os_pie_chart.h"
#include "widgets/summary/stat_card.h"
#include "widgets/summary/summary_row.h"

#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QPieSeries>
#include <QPieSlice>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <cmath>
#include <numbers>

namespace tallyscope::testing {

// "<label>=<value>" of every card of the summary, in order.
inline QStringList cardTexts(const SummaryRow& row) {
    QStringList texts;
    for (const StatCard* card : row.cards()) {
        texts << card->label() + u'=' + card->value();
    }
    return texts;
}

// "<severity>: <text>" of every toast shown in the window.
inline QStringList toastTexts(const QWidget& window) {
    QStringList shown;
    for (const OrvToastEntry* entry : window.findChildren<OrvToastEntry*>()) {
        shown << toString(entry->severity()) + QStringLiteral(": ") + entry->label()->text();
    }
    return shown;
}

// Where a chart's value lies in its view's viewport.
inline QPoint viewPoint(const CountBarChart& chart, QPointF value) {
    QChart* drawn = chart.chart();
    return chart.chartView()->mapFromScene(
        drawn->mapToScene(drawn->mapToPosition(value, chart.series())));
}

// The middle of the pie's slice at index, halfway out from the centre, in the viewport.
inline QPoint slicePoint(const OsPieChart& chart, int index) {
    const QPieSlice* slice = chart.series()->slices().at(index);
    const qreal radians = (slice->startAngle() + slice->angleSpan() / 2) * std::numbers::pi / 180;
    const QPointF centre = chart.chart()->plotArea().center();
    const QPointF at =
        centre + QPointF(std::sin(radians), -std::cos(radians)) * chart.pieRadius() / 2;
    return chart.chartView()->mapFromScene(chart.chart()->mapToScene(at));
}

// A point on the legend's line of the entry at index.
inline QPoint legendPoint(const OsLegend& legend, int index) {
    for (int y = 0; y < legend.height(); ++y) {
        if (legend.entryAt({4, y}) == index) {
            return {4, y + 3};
        }
    }
    return {-1, -1};
}

} // namespace tallyscope::testing
