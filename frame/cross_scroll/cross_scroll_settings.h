#pragma once

#include "frame/cross_scroll/cross_scroll_design.h"
#include "frame/cross_scroll/cross_scroll_track.h"

#include <QColor>

namespace tallyscope {

class ScrollController;

// Everything a CrossScroll is given by its user. The controllers belong to the user and must
// outlive the CrossScroll's use of them (a CrossScroll notices when they are destroyed).
struct CrossScrollSettings {
    CrossScrollDesign verticalDesign = {};
    CrossScrollDesign horizontalDesign = {};
    ScrollController* horizontalController = nullptr;
    ScrollController* verticalController = nullptr;
    CrossScrollTrack verticalTrack = {};
    CrossScrollTrack horizontalTrack = {};
    // Thumb colour while the pointer is over the thumb or its track.
    QColor hoverThumbColor = {};
    // Thumb colour of a thumb that is always shown.
    QColor thumbColor = {};
    // Thumb colour when dimmed.
    QColor dimThumbColor = {};
    // Whether there is a horizontal axis at all; the vertical one always exists.
    bool horizontalScroll = false;
};

} // namespace tallyscope
