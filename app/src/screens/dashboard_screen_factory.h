#pragma once

#include "data/records/usage_record.h"

#include <memory>

class QWidget;

namespace tallyscope {

class RecordFileCache;

// The dashboard the loading screen replaces itself with once every year has loaded: it takes
// over the records and the cache (which the dashboard's own loader uses from then on).
QWidget* makeDashboardScreen(RecordList records, std::shared_ptr<RecordFileCache> cache,
                             QWidget* parent = nullptr);

} // namespace tallyscope
