#pragma once

namespace tallyscope {

// When a thumb is drawn in full colour: only while hovered, always, or always dimmed.
enum class ScrollThumb { hoverShow, alwaysShow, alwaysDim };

// When a track paints its fill and border: always, while hovered, or never.
enum class ScrollTrackBehaviour { visible, onHover, hidden };

// The look of one axis's track and thumb, in logical pixels.
struct CrossScrollTrack {
    ScrollThumb thumb = ScrollThumb::hoverShow;
    ScrollTrackBehaviour behaviour = ScrollTrackBehaviour::hidden;
    // Thickness of the thumb while the pointer is over the thumb or its track.
    double hoverThickness = 7;
    double thickness = 7;
    // Corner radius of the thumb.
    double radius = 4;
};

} // namespace tallyscope
