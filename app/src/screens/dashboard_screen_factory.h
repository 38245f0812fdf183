#pragma once

#include "data/loader/reload_data_result.h"
#include "data/records/usage_record.h"

#include <memory>

class QWidget;

namespace tallyscope {

class RecordFileCache;

// The dashboard the loading screen replaces itself with once every year has loaded: it takes
// over the records and the cache (which the dashboard's own loader uses from then on), and
// shows which years came from an older copy.
QWidget* makeDashboardScreen(RecordList records, std::shared_ptr<RecordFileCache> cache,
                             StaleCopies staleCopies = {}, QWidget* parent = nullptr);

} // namespace tallyscope
