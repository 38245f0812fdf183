#pragma once

#include <cstdint>

namespace tallyscope {

// The line feeds and tabs among 64 bytes, one bit per byte (bit i for byte i).
struct LineMarks {
    std::uint64_t feeds = 0;
    std::uint64_t tabs = 0;

    friend bool operator==(const LineMarks&, const LineMarks&) = default;
};

// Marks the 64 bytes at `p`.
using LineMarker = LineMarks (*)(const char* p) noexcept;

// Runs on every processor: SSE2 where there is, byte by byte elsewhere.
LineMarks portableLineMarks(const char* p) noexcept;
// The fastest marker this processor runs (AVX2 where there is), chosen at the first call.
LineMarker fastestLineMarker() noexcept;

} // namespace tallyscope
