#pragma once

#include "state/orv_component.h"

#include <QList>
#include <QStringList>

#include <functional>

class QBarSeries;
class QBarSet;
class QCategoryAxis;
class QChart;
class QChartView;
class QLabel;
class QStackedWidget;

namespace tallyscope {

class CountTableModel;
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
// The rows live in a CountTableModel the chart owns; the bars are drawn from it, and a table view
// over it (ChartCard) shows the same figures.
class CountBarChart : public OrvComponent {
    Q_OBJECT

public:
    using OnBarClicked = std::function<void(const QString& key)>;

    QChart* chart() const { return m_chart; }
    QChartView* chartView() const { return m_view; }
    QBarSeries* series() const { return m_series; }
    QBarSet* barSet() const { return m_set; }
    QCategoryAxis* xAxis() const { return m_xAxis; }
    QCategoryAxis* yAxis() const { return m_yAxis; }
    QLabel* noDataLabel() const { return m_noData; }
    bool showsNoData() const;

    CountTableModel* tableModel() const { return m_model; }

    // The rows as shown: their keys in order, and each bar's axis label ("" for none), as given
    // to setRows.
    const QStringList& keys() const;
    const QStringList& labels() const { return m_labels; }

    // Called with the key of a bar the user clicks; the bars show the pointing hand while one is
    // set. Nothing: bars are not clickable.
    void setOnBarClicked(OnBarClicked onBarClicked);

protected:
    explicit CountBarChart(QWidget* parent);

    // One bar per key; labels holds each bar's x label, "" for none (as long as keys); users,
    // when given, each key's distinct users for the table.
    void setRows(QStringList keys, const QList<qint64>& counts, QStringList labels,
                 QList<qint64> users = {});
    // New x labels for the bars as they are (as long as keys).
    void setLabels(QStringList labels);
    // The title of the table's key column.
    virtual QString keyTitle(const OrvTallyscopeText& texts) const = 0;

    void rebuild() override;
    void changeEvent(QEvent* event) override;
    // The texts of the current language are known again; a subclass reads its own here too.
    virtual void refreshTexts();

private:
    void barClicked(int index);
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
    QStringList m_labels;
    OnBarClicked m_onBarClicked;
};

} // namespace tallyscope
