#pragma once

#include "state/orv_component.h"

#include <QList>
#include <QStringList>

class QBarSeries;
class QBarSet;
class QCategoryAxis;
class QChart;
class QChartView;
class QLabel;
class QStackedWidget;

namespace tallyscope {

// A bar chart of counts over ordered text keys, the common part of MonthlyChart and TopAppsChart:
// one bar per row, 0.8 of its band wide, in the bar colour; the y axis from 0 with whole-number
// labels; "No data" centred in place of the chart when there are no rows.
//
// The view, chart, series, bar set and axes are made once; new rows replace the bar values and
// axis labels in place, so the chart animates from the old values to the new ones.
//
// The x axis is a QCategoryAxis over the bar positions (bar i stands at x = i) carrying only the
// labels a chart asks for. A QBarCategoryAxis would need every bar to carry a distinct text, and
// the month chart leaves most of its bars unlabelled.
class CountBarChart : public OrvComponent {
    Q_OBJECT

public:
    QChart* chart() const { return m_chart; }
    QChartView* chartView() const { return m_view; }
    QBarSeries* series() const { return m_series; }
    QBarSet* barSet() const { return m_set; }
    QCategoryAxis* xAxis() const { return m_xAxis; }
    QCategoryAxis* yAxis() const { return m_yAxis; }
    QLabel* noDataLabel() const { return m_noData; }
    bool showsNoData() const;

    // The rows as shown: their keys in order, and each bar's axis label ("" for none), as given
    // to setRows.
    const QStringList& keys() const { return m_keys; }
    const QStringList& labels() const { return m_labels; }

protected:
    explicit CountBarChart(QWidget* parent);

    // One bar per key; labels holds each bar's x label, "" for none (as long as keys).
    void setRows(QStringList keys, const QList<qint64>& counts, QStringList labels);

    void rebuild() override;
    void changeEvent(QEvent* event) override;

private:
    void refreshNoDataText();
    void refreshFonts();
    void pushBars();
    void pushXLabels();
    void pushYTicks();

    QStackedWidget* m_stack;
    QChart* m_chart;
    QChartView* m_view;
    QLabel* m_noData;
    QBarSeries* m_series;
    QBarSet* m_set;
    QCategoryAxis* m_xAxis;
    QCategoryAxis* m_yAxis;

    QStringList m_keys;
    QList<qreal> m_counts;
    QStringList m_labels;
};

} // namespace tallyscope
