#include "frame/pages/orv_frame_page_builders.h"

namespace tallyscope {

namespace {

// The pages arrive with their own change; until then opening one fails visibly.
OrvPageBuilder notBuiltYet() {
    return [](const OrvRouteSettings& route) -> QWidget* {
        throw OrvRouteException(route.name, QStringLiteral("page not built yet"));
    };
}

} // namespace

OrvRouteMap orvFramePageBuilders() {
    return {
        {QStringLiteral("/about"), notBuiltYet()},
        {QStringLiteral("/license"), notBuiltYet()},
        {QStringLiteral("/failed"), notBuiltYet()},
    };
}

} // namespace tallyscope
