#include "screens/dashboard_screen_factory.h"

#include "data/cache/record_file_cache.h"
#include "screens/dashboard_screen.h"

namespace tallyscope {

QWidget* makeDashboardScreen(RecordList records, std::shared_ptr<RecordFileCache> cache,
                             QWidget* parent) {
    return new DashboardScreen(std::move(records), std::move(cache), parent);
}

} // namespace tallyscope
