/*
 * Narrows a view's filter to the runs behind one figure. Year and time-key figures intersect their
 * days with the view's range through within; dimension figures either set a key filter or replace
 * the user selection.
 */
#include "data/aggregates/figure_runs.h"

#include "data/aggregates/range_selection.h"
#include "data/records/timestamp.h"

#include <algorithm>

namespace tallyscope {

namespace {

// With view range [100, 200], days [150, 300] become [150, 200], and disjoint days give nothing.
// Without a view range the days are used as given.
std::optional<RecordFilter> within(const RecordFilter& view, DayRange days) {
    if (view.range) {
        days.first = std::max(days.first, view.range->first);
        days.last = std::min(days.last, view.range->last);
        if (days.first > days.last) {
            return std::nullopt;
        }
    }
    RecordFilter filter = view;
    filter.range = days;
    return filter;
}

} // namespace

std::optional<RecordFilter> runsOfYear(const RecordFilter& view, std::int64_t year) {
    return within(view, DayRange{daysFromCivil(year, 1, 1), daysFromCivil(year, 12, 31)});
}

std::optional<RecordFilter> runsOfTimeKey(const RecordFilter& view, const QString& key) {
    const std::optional<DayRange> days = daysOfTimeKey(key);
    if (!days) {
        return std::nullopt;
    }
    return within(view, *days);
}

RecordFilter runsOfKey(const RecordFilter& view, Dimension dimension,
                       const std::optional<QString>& key) {
    RecordFilter filter = view;
    if (infoOf(dimension).selectable) {
        // Assigned even when key is empty, which clears the selection for the "all" entry.
        filter.user = key;
    } else if (key) {
        // Replaces the dimension's existing keys rather than adding to them; an empty key leaves
        // the view's filter unchanged.
        filter.keys[dimension] = QStringList{*key};
    }
    return filter;
}

} // namespace tallyscope
