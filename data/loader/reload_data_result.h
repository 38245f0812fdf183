#pragma once

#include "data/records/usage_record.h"

#include <QList>
#include <QMap>

#include <cstdint>

namespace tallyscope {

// The years served from an older cached copy because the server could not provide them: each
// with the copy's modification time in microseconds since the epoch.
using StaleCopies = QMap<int, std::int64_t>;

// What a load yields: the records of every loaded year, in the order the years were
// loaded and within a year in file line order, and those years in the same order.
struct ReloadDataResult {
    RecordList records;
    QList<int> years;
    // Those of the years that came from an older copy.
    StaleCopies staleCopies;
};

} // namespace tallyscope
