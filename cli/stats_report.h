#pragma once

#include "json_writer.h"

#include "stats_options.h"

#include "data/aggregates/record_filter.h"
#include "data/records/usage_record.h"

#include <span>

namespace tallyscope {

// The dashboard's filter for the options' range, apps, oses and user. A range open at one
// end reaches to the first or last day of `records`.
RecordFilter filterOf(const StatsOptions& options, std::span<const UsageRecord> records);

// {"records": R, "years": [...], "months": [...], "apps": [...], "os": [...], "users": [...],
// "activeUsers": U} and a line feed.
void writeSummary(JsonWriter& out, std::span<const UsageRecord> records, qint64 top);

// viewCsv of the records that match `filter`, at most `top` applications listed.
void writeCsv(JsonWriter& out, std::span<const UsageRecord> records, const RecordFilter& filter,
              qint64 top);

// One JSON object per record, one per line.
void writeRecords(JsonWriter& out, std::span<const UsageRecord> records);

} // namespace tallyscope
