#pragma once

#include "data/aggregates/dashboard_data.h"
#include "state/orv_component.h"

#include <QList>

namespace tallyscope {

class FlowLayout;
class StatCard;

// The headline figures of the records in view: total runs, runs per year (years without runs
// have no card) and the number of distinct applications, as cards that flow left to right and
// wrap onto further lines, 20 apart both ways, each at its natural size.
//
// The cards are kept: new data changes their values, and only a changed number of years adds
// or removes year cards.
class SummaryRow : public OrvComponent {
    Q_OBJECT

public:
    static constexpr int spacing = 20;

    explicit SummaryRow(QWidget* parent = nullptr);

    // Takes the figures of data at once; data need not outlive the call.
    void setData(const DashboardData& data);

    // The cards in order: total, one per year, apps.
    QList<StatCard*> cards() const;

protected:
    void rebuild() override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refreshTotalLabel();
    void fitHeight(int width);

    FlowLayout* m_flow;
    StatCard* m_total;
    StatCard* m_apps;
    QList<StatCard*> m_yearCards;

    qint64 m_totalRuns = 0;
    YearCounts m_years;
    qint64 m_appCount = 0;
};

} // namespace tallyscope
