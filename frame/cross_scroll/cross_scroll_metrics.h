#pragma once

#include <optional>

namespace tallyscope {

// A thumb is never shorter than this, however long the content.
inline constexpr double minThumbSize = 55;

// What an attached scroll view reports about one axis, in logical pixels.
struct ScrollMetrics {
    double viewport = 0;
    double minScrollExtent = 0;
    double maxScrollExtent = 0;
};

// The thumb's length: the visible share of the content times the viewport, at least
// minThumbSize.
double thumbSizeFor(const ScrollMetrics& metrics);

// Scroll offset per pixel of thumb travel. 0 when the thumb cannot travel (a viewport no longer
// than the thumb), so no caller divides by zero or turns a drag the wrong way round.
double ratioFor(const ScrollMetrics& metrics);

// The thumb position at which the content shows its last offset.
double thumbEndFor(const ScrollMetrics& metrics);

// The thumb position after a click on the track at tap (along the axis): one thumb length
// towards the tap, not before 0 and not past viewport - thumbSize; a tap at the thumb's start
// changes nothing.
double trackClickThumbPosition(double thumbPosition, double thumbSize, double viewport, double tap);

// One step of dragging the thumb by delta.
struct DragStep {
    double thumbPosition;
    // The offset the content jumps to; nothing when the step only puts the thumb back in range.
    std::optional<double> jumpTo;
};

// A thumb found outside 0..end is put back and nothing scrolls. Otherwise the thumb moves by
// delta, held between 0 and the position of the last offset, and the content follows. Reaching
// either end exactly moves the content to that end too. A thumb that cannot travel (ratio 0)
// scrolls nothing.
DragStep dragStep(double thumbPosition, double delta, double end, double ratio,
                  double maxScrollExtent);

} // namespace tallyscope
