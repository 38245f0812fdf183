#pragma once

#include "frame/navigation/orv_route_map.h"

namespace tallyscope {

// The frame's own routes and their pages, in this order: "/about" (argument OrvAboutInfo,
// required), "/license" (OrvLicenseDetail, required), "/failed" (OrvFailedApplicationInfo,
// optional). Each builder makes a new page.
OrvRouteMap orvFramePageBuilders();

} // namespace tallyscope
