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

class CountTableModel;
class DoubleClickGesture;
class OrvTallyscopeText;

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
//
// The rows live in a CountTableModel the chart owns, and the chart follows it: whoever sets rows
// on the model sees them drawn, and a table view over it (ChartCard) shows the same figures. A
// chart without a row that has runs shows "No data".
//
// The bars take no keyboard focus; the "Table" view over the same model (ChartCard) is their
// keyboard path.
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

    CountTableModel* tableModel() const { return m_model; }

    // The rows as shown: their keys in order, and each bar's axis label ("" for none).
    const QStringList& keys() const;
    const QStringList& labels() const { return m_labels; }

Q_SIGNALS:
    // The user clicked the bar of key. The bars show the pointing hand while this is connected.
    void barClicked(const QString& key);
    // The user double-clicked the bar of key: the runs behind it are wanted. The double-click's
    // first press has clicked that bar; its second press clicks nothing, wherever the bars
    // have moved in between.
    void barActivated(const QString& key);

protected:
    explicit CountBarChart(QWidget* parent);

    // Each row's x label, "" for none, as long as keys(); asked whenever the rows change.
    virtual QStringList axisLabels() const = 0;
    // The rows changed; the labels are those of axisLabels() and a rebuild is scheduled.
    virtual void rowsChanged() {}
    // Asks axisLabels() again, for rows that stay as they are.
    void relabel();
    // New x labels for the bars as they are (as long as keys).
    void setLabels(QStringList labels);
    // The title of the table's key column.
    virtual QString keyTitle(const OrvTallyscopeText& texts) const = 0;

    void rebuild() override;
    void changeEvent(QEvent* event) override;
    void disconnectNotify(const QMetaMethod& signal) override;
    // The texts of the current language are known again; a subclass reads its own here too.
    virtual void refreshTexts();

private:
    void modelChanged();
    bool hasRuns() const;
    void clickBar(int index);
    bool isClickable() const;
    void barHovered(bool entered, int index);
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

    CountTableModel* m_model;
    DoubleClickGesture* m_gesture;
    QStringList m_labels;
};

} // namespace tallyscope
