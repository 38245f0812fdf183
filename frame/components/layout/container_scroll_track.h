#pragma once

#include "frame/cross_scroll/cross_scroll_track.h"
#include "frame/themes/orv_theme_data.h"

namespace tallyscope {

// The track of the frame's scroll containers: a thumb shown in full colour only while hovered,
// no track painted, 7 pixels thick at the theme's scaling and rounded by its small radius.
CrossScrollTrack containerScrollTrack(const OrvThemeData& theme);

// The theme's small corner radius: the radius factor times 8 times the content padding / 16
// (4 with the root theme).
double smallRadius(const OrvThemeData& theme);

} // namespace tallyscope
