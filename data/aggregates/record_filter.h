#pragma once

#include "data/aggregates/day_range.h"
#include "data/records/usage_record.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace tallyscope {

// What is in view. Every given part must match (AND); within apps or within oses any listed
// value matches (OR), so two apps mean the runs of either.
struct RecordFilter {
    std::optional<DayRange> range; // nothing: all time
    QStringList apps;              // application names exactly as parsed (the top-apps keys)
    QStringList oses;              // normalizeOs keys (the OS chart's keys)
    std::optional<QString> user;   // a normalizeUser key (the selected user)

    // No range, no apps, no oses, no user.
    bool isAllTimeUnfiltered() const;
    friend bool operator==(const RecordFilter&, const RecordFilter&) = default;
};

// The records that match, in their order. The plain reading of the filter, kept apart from
// RecordIndex so that each checks the other.
RecordList filterRecords(std::span<const UsageRecord> records, const RecordFilter& filter);

} // namespace tallyscope
