/*
 * Turns what a scroll view reports about one axis into thumb geometry and back: the thumb's
 * length, how far it can travel, the offset per pixel of travel, and where a track click or a drag
 * step leaves the thumb and the content. The functions keep no state.
 */
#include "frame/cross_scroll/cross_scroll_metrics.h"

#include <algorithm>
#include <cmath>

namespace tallyscope {

double thumbSizeFor(const ScrollMetrics& metrics) {
    const double v = metrics.viewport;
    const double content = metrics.maxScrollExtent - metrics.minScrollExtent + v;
    if (!(content > 0)) {
        return minThumbSize;
    }
    // For example, a viewport of 200 over extents 0..600 gives content 800 and 200 / 800 * 200 =
    // 50, which is raised to minThumbSize, 55.
    const double size = v / content * v;
    return std::isfinite(size) ? std::max(size, minThumbSize) : minThumbSize;
}

double ratioFor(const ScrollMetrics& metrics) {
    const double travel = metrics.viewport - thumbSizeFor(metrics);
    if (!(travel > 0)) {
        return 0;
    }
    return metrics.maxScrollExtent / travel;
}

double thumbEndFor(const ScrollMetrics& metrics) {
    return metrics.viewport - thumbSizeFor(metrics);
}

double trackClickThumbPosition(double thumbPosition, double thumbSize, double viewport,
                               double tap) {
    if (tap > thumbPosition) {
        // A forward page stops at the last thumb position, and at 0 if the thumb is longer than
        // the viewport.
        return std::max(0.0, std::min(thumbPosition + thumbSize, viewport - thumbSize));
    }
    if (tap < thumbPosition) {
        // A backward page stops at 0 rather than going negative.
        return thumbPosition >= thumbSize ? thumbPosition - thumbSize : 0;
    }
    return thumbPosition;
}

DragStep dragStep(double thumbPosition, double delta, double end, double ratio,
                  double maxScrollExtent) {
    if (thumbPosition < 0) {
        return {0, std::nullopt};
    }
    if (thumbPosition > end) {
        return {end, std::nullopt};
    }
    if (!(ratio > 0)) {
        return {thumbPosition, std::nullopt};
    }
    double t = std::max(thumbPosition + delta, 0.0);
    // This keeps the offset at most maxScrollExtent. Since end * ratio equals maxScrollExtent, a
    // thumb at end shows the last offset exactly.
    if (t * ratio > maxScrollExtent) {
        t = maxScrollExtent / ratio;
    }
    return {t, t * ratio};
}

} // namespace tallyscope
