#pragma once

#include "data/aggregates/day_range.h"
#include "data/aggregates/dimension.h"
#include "data/records/usage_record.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tallyscope {

// What is in view. Every given part must match (AND); within one dimension any listed key
// matches (OR), so two apps mean the runs of either.
struct RecordFilter {
    std::optional<DayRange> range; // nothing: all time
    // Per dimension the keys that pass, as the dimension counts them (application names
    // exactly as parsed, normalizeOs keys, …); none: every key passes.
    PerDimension<QStringList> keys;
    // The selected user (a normalizeUser key). Unlike a key of `keys`, the user list ignores it.
    std::optional<QString> user;

    // No range, no keys, no user.
    bool isAllTimeUnfiltered() const;
    // Keys set across the filterable dimensions (what the chips show).
    qsizetype filterCount() const;
    friend bool operator==(const RecordFilter&, const RecordFilter&) = default;
};

// The records that match, in their order. The plain reading of the filter, kept apart from
// RecordIndex so that each checks the other.
RecordList filterRecords(std::span<const UsageRecord> records, const RecordFilter& filter);
// The positions in `records` of the records filterRecords keeps, ascending.
std::vector<std::uint32_t> filterPositions(std::span<const UsageRecord> records,
                                           const RecordFilter& filter);

} // namespace tallyscope
