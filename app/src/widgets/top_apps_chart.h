#pragma once

#include "widgets/count_bar_chart.h"

class QTimer;

namespace tallyscope {

class ChartToolTip;
class DashboardData;

// Runs of the 15 most-run applications, most runs first, each bar labelled with its shortened
// name; resting the pointer on a bar shows the full name after 100 ms, until 300 ms after the
// pointer has left the bars.
class TopAppsChart : public CountBarChart {
    Q_OBJECT

public:
    static constexpr qint64 appLimit = 15;

    explicit TopAppsChart(QWidget* parent = nullptr);

    // Takes the top applications; nothing of data is kept.
    void setData(const DashboardData& data);

    ChartToolTip* toolTip() const { return m_toolTip; }

private:
    void barHovered(bool entered, int index);
    void showToolTip();

    ChartToolTip* m_toolTip;
    QTimer* m_showTimer;
    QTimer* m_hideTimer;
    int m_hoveredIndex = -1;
};

} // namespace tallyscope
