#pragma once

#include "data/records/usage_record.h"

#include <QList>

namespace tallyscope {

// What a load yields: the records of every loaded year, in the order the years were
// loaded and within a year in file line order, and those years in the same order.
struct ReloadDataResult {
    RecordList records;
    QList<int> years;
};

} // namespace tallyscope
