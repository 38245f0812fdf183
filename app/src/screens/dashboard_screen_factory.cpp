#include "screens/dashboard_screen_factory.h"

#include "data/cache/record_file_cache.h"
#include "screens/dashboard_screen.h"

namespace tallyscope {

QWidget* makeDashboardScreen(RecordList records, std::shared_ptr<RecordFileCache> cache,
                             StaleCopies staleCopies, QWidget* parent) {
    auto* screen = new DashboardScreen(std::move(records), std::move(cache), parent);
    screen->setStaleCopies(std::move(staleCopies));
    return screen;
}

} // namespace tallyscope
