#pragma once

#include "data/aggregates/view_counts.h"

#include <QByteArray>

namespace tallyscope {

// The figures of a view as one UTF-8 CSV table with the header "section,key,runs,users" and
// "\n" line ends; fields holding a comma, quote, CR or LF are quoted, quotes doubled
// (RFC 4180). Rows in this order: "total" (runs), "activeUsers" (users), then "year",
// "month" or "day" (per timeUnit), "app" (users filled for the top apps), "os" and "user"
// rows, each with its key and runs. Shared by the dashboard's export and tallyscope-stats.
QByteArray viewCsv(const ViewCounts& counts);

} // namespace tallyscope
