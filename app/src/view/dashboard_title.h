#pragma once

#include "data/aggregates/view_counts.h"

#include <QString>

#include <optional>

namespace tallyscope {

class OrvTallyscopeText;

// The dashboard's title: "Orv - tallyscope - " and the selected user or "All Users", then
// " · 2 filters" while filters are set.
QString dashboardTitle(const OrvTallyscopeText& texts, const std::optional<QString>& user,
                       int filterCount);

// The title above the time chart, by what its bars are: "Monthly activity" or "Daily activity".
QString timeChartTitle(const OrvTallyscopeText& texts, TimeUnit unit);

} // namespace tallyscope
