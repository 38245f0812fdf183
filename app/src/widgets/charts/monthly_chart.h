#pragma once

#include "data/aggregates/dashboard_data.h"
#include "data/aggregates/view_counts.h"
#include "widgets/charts/count_bar_chart.h"

class QTimer;

namespace tallyscope {

// Runs over time, one bar per month or per day in key order. The months of the whole time are
// labelled only in January and July, with the whole key (such as 2025-07). The days or months
// of a range are labelled on natural boundaries (every day, Mondays, the first of a month; every
// month, quarters, years) as densely as their texts fit side by side at the chart's width,
// chosen again whenever the width changes.
//
// The rows are those of tableModel(), keys "YYYY-MM" or "YYYY-MM-DD"; setTimeScale says which
// and whether they span all time or a range. setData and setTimeline set both at once.
//
// Its view's tooltip says in which time the months and days are counted.
class MonthlyChart : public CountBarChart {
    Q_OBJECT

public:
    explicit MonthlyChart(QWidget* parent = nullptr);

    // Whether the months of a timeline are those of all time (labelled as by setData) or
    // those of a range.
    enum class TimelineSpan { allTime, range };

    // What the rows are: months or days, of all time or of a range. Best set before the rows,
    // so they are labelled once.
    void setTimeScale(TimeUnit unit, TimelineSpan span = TimelineSpan::allTime);
    // The months of all time, from the month counts; nothing of data is kept.
    void setData(const DashboardData& data);
    // Runs per month ("YYYY-MM") or per day ("YYYY-MM-DD") in key order, as ViewCounts gives
    // them; no rows at all when none has a run. The months of all time are shown exactly as
    // setData shows the same rows.
    void setTimeline(TimeUnit unit, const TextCounts& timeline,
                     TimelineSpan span = TimelineSpan::allTime);

    // Whether the bars are days, and whether their labels are fitted to the width (a range's days
    // or months) rather than January and July of all time.
    bool showsDays() const { return m_scale == Scale::days; }
    bool fitsLabels() const { return m_scale != Scale::allTimeMonths; }

protected:
    QStringList axisLabels() const override;
    QString keyTitle(const OrvTallyscopeText& texts) const override;
    void refreshTexts() override;

private:
    enum class Scale { allTimeMonths, rangeMonths, days };
    void fitLabels();

    QTimer* m_fitLater;
    Scale m_scale = Scale::allTimeMonths;
    QLocale m_locale;
};

// The x label of a month key: the key itself for January and July, otherwise "".
QString monthAxisLabel(const QString& monthKey);

} // namespace tallyscope
