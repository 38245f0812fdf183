#pragma once

#include "data/loader/reload_data_result.h"
#include "data/records/usage_record.h"

namespace tallyscope {

// The records after a reload: first those of records whose own year is not among the result's
// years, in their order, then all records of the result, in theirs. A reloaded year is replaced
// rather than added twice; a record of another year in a reloaded file joins the old records of
// its year, which stay.
RecordList replaceReloadedYears(const RecordList& records, const ReloadDataResult& result);

} // namespace tallyscope
