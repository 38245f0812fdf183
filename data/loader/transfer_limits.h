#pragma once

#include <QtGlobal>

#include <chrono>

namespace tallyscope {

// The bounds one download must keep, so that a silent, dribbling or endless server ends in a
// failure instead of a wait without end or a full memory.
struct TransferLimits {
    static constexpr qint64 defaultMaxBodySize = qint64(4) << 30;

    // Fails when no byte arrives for this long (zero: never).
    std::chrono::milliseconds stallTimeout = std::chrono::seconds(30);
    // Fails when fewer than lowSpeedLimit bytes a second arrive on average over a window of
    // lowSpeedTime, as curl's low-speed limit does (zero time: never). A slow transfer above
    // the limit goes on however long it takes.
    qint64 lowSpeedLimit = 1024;
    std::chrono::milliseconds lowSpeedTime = std::chrono::seconds(60);
    // The largest body accepted, counted after decompression and before it.
    qint64 maxBodySize = defaultMaxBodySize;
};

} // namespace tallyscope
