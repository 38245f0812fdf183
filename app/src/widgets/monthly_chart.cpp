/*
 * Feeds the dashboard's month counts into the bar chart: each month key becomes a row with its
 * count and an axis label that only January and July receive.
 */
#include "widgets/monthly_chart.h"

#include "core/string_extension.h"
#include "data/aggregates/dashboard_data.h"

namespace tallyscope {

MonthlyChart::MonthlyChart(QWidget* parent)
    : CountBarChart(parent) {}

void MonthlyChart::setData(const DashboardData& data) {
    QStringList keys;
    QList<qint64> counts;
    QStringList labels;
    for (const auto& [month, count] : data.countByYearMonth()) {
        keys << month;
        counts << count;
        labels << monthAxisLabel(month);
    }
    setRows(std::move(keys), counts, std::move(labels));
}

QString monthAxisLabel(const QString& monthKey) {
    // The month is the number after the first dash: a key ending in 07 gives 7 and keeps the key
    // as its label, while one ending in 03 gives 3 and an empty label.
    const qint64 month = toInt(afterFirst(monthKey, u"-"));
    return month == 1 || month == 7 ? monthKey : QString();
}

} // namespace tallyscope
