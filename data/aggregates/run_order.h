#pragma once

#include "data/aggregates/dimension.h"
#include "data/aggregates/record_filter.h"
#include "data/records/huge_page_allocator.h"
#include "data/records/usage_record.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tallyscope {

// The order in which a view lists its runs. Every order is total, so every source lists a view
// the same way, and the run after any run can be found from that run's sort key alone (keyset
// paging):
// - by time: each run's timestamp in its own frame (the microseconds as written, local or UTC,
//   as days are counted), equal times by the record's position in the record list (the order
//   the runs were loaded in), both in the given direction; descending, newest first, is the
//   default order of a view.
// - by a dimension's key (the text the dimension counts under: the application as parsed,
//   normalizeOs, normalizeUser), keys in the order of runKeyRanks in the given direction; runs
//   of equal keys keep the default order: newest first, equal times by the later position
//   first.
struct RunOrder {
    std::optional<Dimension> key; // nothing: by time
    bool descending = true;
    friend bool operator==(const RunOrder&, const RunOrder&) = default;
};

// The rank of each key in the order runs are sorted by: the Unicode collation's root order
// (the same in every language: "emile", "Émile", "Ice", "ijs"), ignoring case; keys that differ
// only in case by their UTF-16 code units ("Ann" before "ann"). Equal keys share a rank; ranks
// count from 0 without gaps. A source that sorts elsewhere (a database) ranks its distinct keys
// with this, so that every source lists runs in the same order.
std::vector<std::uint32_t> runKeyRanks(std::span<const QString> keys);

// Positions of records in their list. Large lists come in huge pages: they are made in one go,
// where a page fault per 4 KiB would cost more than filling them.
using PositionList = std::vector<std::uint32_t, HugePageAllocator<std::uint32_t>>;

// The positions of the records filterRecords keeps, in `order`, the plain way: stable sorts
// over the records in their list order. What RecordIndex::runs is held against, and what
// tallyscope-stats lists.
PositionList referenceRunPositions(std::span<const UsageRecord> records, const RecordFilter& filter,
                                   const RunOrder& order);

} // namespace tallyscope
