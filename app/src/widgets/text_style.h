#pragma once

#include "frame/themes/orv_typography.h"

class QLabel;

namespace tallyscope {

// A plain-text label that takes a style of the type scale from the theme's style sheet.
QLabel* styledLabel(OrvTypography::Style style);

} // namespace tallyscope
