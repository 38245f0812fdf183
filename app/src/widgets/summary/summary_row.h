#pragma once

#include "data/aggregates/dashboard_data.h"
#include "data/aggregates/day_range.h"
#include "data/aggregates/view_counts.h"
#include "state/orv_component.h"

#include <QList>

#include <optional>

namespace tallyscope {

class FlowLayout;
class StatCard;

// The headline figures of the records in view: total runs, active users (distinct users, not
// counting "unknown"), runs per year (years without runs have no card) and the number of
// distinct applications, as cards that flow left to right and wrap onto further lines, 20 apart
// both ways, each at its natural size. With a comparison, the total and active-users cards show
// the change against the previous period, with both periods' figures in their tooltips.
//
// The cards are kept: new data changes their values, and only a changed number of years adds
// or removes year cards.
class SummaryRow : public OrvComponent {
    Q_OBJECT

public:
    static constexpr int spacing = 20;

    explicit SummaryRow(QWidget* parent = nullptr);

    // The previous period a range is compared with, and both periods' days.
    struct Comparison {
        DayRange current;
        DayRange previous;
        PeriodTotals previousTotals;
    };

    // Takes the figures of data at once; data need not outlive the call. No comparison.
    void setData(const DashboardData& data);
    // The same from the counts of a view, compared with the previous period when given.
    void setView(const ViewCounts& counts, std::optional<Comparison> comparison);

    // The cards of the runs in order: total, one per year, apps.
    QList<StatCard*> cards() const;
    // Stands after the total card.
    StatCard* activeUsersCard() const { return m_activeUsers; }

Q_SIGNALS:
    // A card was double-clicked, or Enter pressed on it after a click: a year card's year, or
    // nothing for the cards of the whole view (total, active users, apps).
    void cardActivated(std::optional<qint64> year);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void rebuild() override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refreshTexts();
    void fitHeight(int width);
    void watch(StatCard* card);

    FlowLayout* m_flow;
    StatCard* m_total;
    StatCard* m_activeUsers;
    StatCard* m_apps;
    QList<StatCard*> m_yearCards;

    qint64 m_totalRuns = 0;
    YearCounts m_years;
    qint64 m_appCount = 0;
    qint64 m_activeUserCount = 0;
    std::optional<Comparison> m_comparison;
};

} // namespace tallyscope
