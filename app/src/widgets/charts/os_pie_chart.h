#pragma once

#include "data/aggregates/dashboard_data.h"
#include "state/orv_component.h"

#include <QList>
#include <QStringList>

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
class DoubleClickGesture;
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
// rows live in a CountTableModel the chart owns, and the chart follows it: whoever sets rows on
// the model sees them drawn, and a table view over it shows the same figures.
class OsPieChart : public OrvComponent {
    Q_OBJECT

public:
    explicit OsPieChart(QWidget* parent = nullptr);

    // Runs per OS in the order to show them, as rows of the model.
    void setCounts(const TextCounts& counts);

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

Q_SIGNALS:
    // The user clicked the slice or legend entry of os, or pressed Space on the entry. While
    // this or sliceActivated is connected the slices and entries show the pointing hand and the
    // legend takes the focus (from the next event-loop turn on); otherwise they are no buttons.
    void sliceClicked(const QString& os);
    // The user double-clicked the slice or legend entry of os (whose first press has clicked it,
    // and whose second clicks nothing), or pressed Enter on the entry: the runs behind it are
    // wanted.
    void sliceActivated(const QString& os);

protected:
    void rebuild() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    void refreshTexts();
    void osClicked(qsizetype index);
    void osActivated(qsizetype index);
    void rowsChanged();
    bool isClickable() const;
    void refreshClickable();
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
    DoubleClickGesture* m_gesture;
    ChartToolTip* m_toolTip;
    QTimer* m_showTimer;
    QTimer* m_hideTimer;
    qsizetype m_hoveredIndex = -1;
};

} // namespace tallyscope
