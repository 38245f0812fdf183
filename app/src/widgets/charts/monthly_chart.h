#pragma once

#include "data/aggregates/dashboard_data.h"
#include "data/aggregates/view_counts.h"
#include "widgets/charts/count_bar_chart.h"

class QTimer;

namespace tallyscope {

// Runs over time, one bar per month or per day in key order. The months of the whole time
// (setData) are labelled only in January and July, with the whole key (such as 2025-07). The
// days or months of a range are labelled on natural boundaries (every day, Mondays, the first
// of a month; every month, quarters, years) as densely as their texts fit side by side at the
// chart's width, chosen again whenever the width changes.
//
// Its view's tooltip says in which time the months and days are counted.
class MonthlyChart : public CountBarChart {
    Q_OBJECT

public:
    explicit MonthlyChart(QWidget* parent = nullptr);

    // Whether the months of a timeline are those of all time (labelled as by setData) or
    // those of a range.
    enum class TimelineSpan { allTime, range };

    // Takes the month counts; nothing of data is kept.
    void setData(const DashboardData& data);
    // Runs per month ("YYYY-MM") or per day ("YYYY-MM-DD") in key order, as ViewCounts gives
    // them. The months of all time are shown exactly as setData shows the same rows.
    void setTimeline(TimeUnit unit, const TextCounts& timeline,
                     TimelineSpan span = TimelineSpan::allTime);

    // Whether the bars are days, and whether their labels are fitted to the width (a range's days
    // or months) rather than January and July of all time.
    bool showsDays() const { return m_scale == Scale::days; }
    bool fitsLabels() const { return m_scale != Scale::allTimeMonths; }

protected:
    QString keyTitle(const OrvTallyscopeText& texts) const override;
    void refreshTexts() override;

private:
    enum class Scale { allTimeMonths, rangeMonths, days };
    // Rows of the given scale; nothing is drawn when no row has a run.
    void setScaledRows(Scale scale, const TextCounts& rows);
    void fitLabels();

    QTimer* m_fitLater;
    Scale m_scale = Scale::allTimeMonths;
    QLocale m_locale;
};

// The x label of a month key: the key itself for January and July, otherwise "".
QString monthAxisLabel(const QString& monthKey);

} // namespace tallyscope
