#pragma once

#include "data/aggregates/dashboard_data.h"
#include "widgets/charts/count_bar_chart.h"

#include <vector>

class QTimer;

namespace tallyscope {

class ChartToolTip;

// Runs of the 15 most-run applications, most runs first, each bar labelled with its shortened
// name; resting the pointer on a bar shows the full name after 100 ms (with its runs and distinct
// users when they are known), until 300 ms after the pointer has left the bars.
//
// The bars are the rows of tableModel(), one per application; setApps and setData give it the
// first 15.
class TopAppsChart : public CountBarChart {
    Q_OBJECT

public:
    static constexpr qint64 appLimit = 15;

    explicit TopAppsChart(QWidget* parent = nullptr);

    // Takes the top applications; nothing of data is kept.
    void setData(const DashboardData& data);
    // apps: every application in view, most runs first, of which the first 15 are shown;
    // topAppUsers: the distinct users of those shown, in the same order.
    void setApps(const TextCounts& apps, const std::vector<qint64>& topAppUsers);

    ChartToolTip* toolTip() const { return m_toolTip; }

protected:
    QStringList axisLabels() const override;
    void rowsChanged() override;
    QString keyTitle(const OrvTallyscopeText& texts) const override;

private:
    void barHovered(bool entered, int index);
    void showToolTip();

    ChartToolTip* m_toolTip;
    QTimer* m_showTimer;
    QTimer* m_hideTimer;
    int m_hoveredIndex = -1;
};

} // namespace tallyscope
