#pragma once

#include "data/aggregates/dashboard_data.h"
#include "state/orv_component.h"

#include <QList>
#include <QStringList>

#include <functional>

class QChart;
class QChartView;
class QLabel;
class QPieSeries;
class QPieSlice;
class QStackedWidget;
class QTimer;

namespace tallyscope {

class ChartToolTip;
class CountTableModel;
class OsLegend;
class OsRing;
class PieSliceLabel;

// The share of runs per operating system: a pie from 12 o'clock clockwise with a labelled slice
// per OS (a ring with the share when there is only one), and a legend of the names; the OS at
// position i has the palette8 colour i mod 8 in both. "No data" centred when there are none.
// Labels never overlap each other or another slice (PieLabelLayout); a slice with no room for its
// label has only its legend entry. Resting the pointer on a slice shows its name, runs and share.
//
// Everything is made once. New counts update the slices in place (values, labels, colours; only
// the surplus is added or removed), so the pie animates from the old shares to the new ones. The
// rows live in a CountTableModel the chart owns and draws from, which a table view can show.
class OsPieChart : public OrvComponent {
    Q_OBJECT

public:
    using OnOsClicked = std::function<void(const QString& os)>;

    explicit OsPieChart(QWidget* parent = nullptr);

    // Runs per OS in the order to show them.
    void setCounts(const TextCounts& counts);
    // Called with the OS of a slice or legend entry the user clicks (or presses Enter or Space
    // on); they show the pointing hand while one is set. Nothing: not clickable.
    void setOnOsClicked(OnOsClicked onOsClicked);

    CountTableModel* tableModel() const { return m_model; }

    QChart* chart() const { return m_chart; }
    QChartView* chartView() const { return m_view; }
    QPieSeries* series() const { return m_series; }
    OsRing* ring() const { return m_ring; }
    OsLegend* legend() const { return m_legend; }
    QLabel* noDataLabel() const { return m_noData; }
    bool showsNoData() const;
    bool showsRing() const;
    // The texts of the slice labels, in slice order.
    QStringList sliceLabelTexts() const;
    // The labels, in slice order; those of slices without room are hidden.
    const QList<PieSliceLabel*>& sliceLabels() const { return m_sliceLabels; }
    ChartToolTip* toolTip() const { return m_toolTip; }
    // The radius of the pie in pixels, and the labels' distance from its centre.
    qreal pieRadius() const;
    static constexpr qreal labelDistance = 120;

protected:
    void rebuild() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshTexts();
    void osClicked(qsizetype index);
    void pushSlices(qint64 total);
    void placePie();
    void placeSquare();
    void sliceHovered(QPieSlice* slice, bool entered);
    void showToolTip();

    QStackedWidget* m_stack;
    QWidget* m_content;
    QLabel* m_noData;
    QStackedWidget* m_area;
    QWidget* m_pieBox;
    QChart* m_chart;
    QChartView* m_view;
    QPieSeries* m_series;
    QWidget* m_ringBox;
    OsRing* m_ring;
    OsLegend* m_legend;
    QList<PieSliceLabel*> m_sliceLabels;
    CountTableModel* m_model;
    ChartToolTip* m_toolTip;
    QTimer* m_showTimer;
    QTimer* m_hideTimer;
    qsizetype m_hoveredIndex = -1;
    OnOsClicked m_onOsClicked;
};

} // namespace tallyscope
