#pragma once

#include "json_writer.h"

#include "stats_options.h"

#include "data/aggregates/day_range.h"
#include "data/aggregates/record_filter.h"
#include "data/aggregates/view_counts.h"
#include "data/records/usage_record.h"
#include "data/view/view_source.h"

#include <optional>
#include <span>

namespace tallyscope {

// The dashboard's filter for the options' range, keys and user. A range open at one end
// reaches to the first or last day with records (`daySpan`), or stays at the given end.
RecordFilter filterOf(const StatsOptions& options, const std::optional<DayRange>& daySpan);

// {"records": R, "years": [...], "months": [...], "apps": [...], "os": [...], "users": [...],
// "activeUsers": U} and a line feed, from the counts of `filter`: the counts of the records in
// view, at most `top` applications listed.
void writeSummary(JsonWriter& out, const ViewCounts& counts, const RecordFilter& filter,
                  qint64 top);

// viewCsv of the counts, at most `top` applications listed.
void writeCsv(JsonWriter& out, ViewCounts counts, qint64 top);

// One JSON object per record, one per line.
void writeRecords(JsonWriter& out, std::span<const UsageRecord> records);
// The same for the runs the source lists for the request, in their order.
void writeRecords(JsonWriter& out, ViewSource& source, const RunsRequest& request);
// The runs the source lists for the request as RunCsvWriter writes them.
void writeRunsCsv(JsonWriter& out, ViewSource& source, const RunsRequest& request);

} // namespace tallyscope
