/*
 * Merges a reload into the existing records by dropping every old record whose year the reload
 * covered, then appending the reload's records after the survivors.
 */
#include "session/replace_reloaded_years.h"

#include <QSet>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace tallyscope {

RecordList replaceReloadedYears(const RecordList& records, const ReloadDataResult& result) {
    // A set makes each record's year check a lookup rather than a scan of result.years.
    QSet<std::int64_t> reloaded;
    for (const int year : result.years) {
        reloaded.insert(year);
    }
    RecordList replaced;
    replaced.reserve(records.size() + result.records.size());
    std::copy_if(records.cbegin(), records.cend(), std::back_inserter(replaced),
                 [&](const UsageRecord& record) { return !reloaded.contains(record.year()); });
    replaced.insert(replaced.end(), result.records.cbegin(), result.records.cend());
    return replaced;
}

} // namespace tallyscope
