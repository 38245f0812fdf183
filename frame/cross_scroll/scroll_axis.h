#pragma once

namespace tallyscope {

// The two directions a scroll view can move in.
enum class ScrollAxis { horizontal, vertical };

} // namespace tallyscope
