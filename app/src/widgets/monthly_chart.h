#pragma once

#include "widgets/count_bar_chart.h"

namespace tallyscope {

class DashboardData;

// Runs per calendar month, one bar per month in key order; only January and July are labelled
// (with the whole key, such as 2025-07).
class MonthlyChart : public CountBarChart {
    Q_OBJECT

public:
    explicit MonthlyChart(QWidget* parent = nullptr);

    // Takes the month counts; nothing of data is kept.
    void setData(const DashboardData& data);
};

// The x label of a month key: the key itself for January and July, otherwise "".
QString monthAxisLabel(const QString& monthKey);

} // namespace tallyscope
