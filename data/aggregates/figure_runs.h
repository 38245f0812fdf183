#pragma once

#include "data/aggregates/dimension.h"
#include "data/aggregates/record_filter.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tallyscope {

// The filters of the runs behind one figure of a view (`view`), so that their number is the
// figure: a double-click on a bar, a slice, a user or a summary card opens exactly these. The
// total, active-users and apps cards stand for the view itself.

// A year's card: the view's runs of that year (within its range, if any). Nothing when the
// range leaves none of the year.
std::optional<RecordFilter> runsOfYear(const RecordFilter& view, std::int64_t year);
// A bar of the time chart: a month "YYYY-MM" or a day "YYYY-MM-DD" (within the range, if any).
// Nothing for another key or one outside the range.
std::optional<RecordFilter> runsOfTimeKey(const RecordFilter& view, const QString& key);
// A key of a dimension's chart or list: for a filterable dimension (an application bar, an OS
// slice) the view's runs of that key alone; for the selectable one (a user of the user list,
// which counts every filter but the selection) that key selected instead. Nothing, for the
// selectable dimension: its "all" entry, every filter but the selection.
RecordFilter runsOfKey(const RecordFilter& view, Dimension dimension,
                       const std::optional<QString>& key);

} // namespace tallyscope
