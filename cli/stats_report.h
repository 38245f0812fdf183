#pragma once

#include "json_writer.h"

#include "data/records/usage_record.h"

#include <QString>

#include <span>

namespace tallyscope {

// The records whose normalised user is `user`, in their order.
RecordList recordsOfUser(std::span<const UsageRecord> records, const QString& user);

// {"records": R, "years": [...], "months": [...], "apps": [...], "os": [...], "users": [...]}
// and a line feed.
void writeSummary(JsonWriter& out, std::span<const UsageRecord> records, qint64 top);

// One JSON object per record, one per line.
void writeRecords(JsonWriter& out, std::span<const UsageRecord> records);

} // namespace tallyscope
