/*
 * Derives the frame containers' scroll track and its small corner radius from a theme's scaling,
 * radius and padding.
 */
#include "frame/components/layout/container_scroll_track.h"

namespace tallyscope {

CrossScrollTrack containerScrollTrack(const OrvThemeData& theme) {
    const double thickness = theme.scaling * 7;
    return {.thumb = ScrollThumb::hoverShow,
            .behaviour = ScrollTrackBehaviour::hidden,
            .hoverThickness = thickness,
            .thickness = thickness,
            .radius = smallRadius(theme)};
}

double smallRadius(const OrvThemeData& theme) {
    // Radius 1 and padding 8 give 1*8*8/16 = 4.
    return theme.radius * 8 * theme.contentPadding / 16;
}

} // namespace tallyscope
