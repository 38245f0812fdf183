/*
 * Finds the line feeds and tabs in a 64-byte block as two bitmasks. It uses two 32-byte AVX2
 * loads, four 16-byte SSE2 loads, or a byte loop. The loads are unaligned, but all 64 bytes at p
 * must be readable. fastestLineMarker checks the processor once and returns the same function
 * pointer from then on.
 */
#include "data/records/line_marks.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallyscope {

namespace {

#if defined(__x86_64__)
// movemask returns an int with one bit per byte. Casting through uint32_t stops a match in byte 31
// from sign-extending into the upper 32 bits.
[[gnu::target("avx2")]] std::uint64_t bits(__m256i hits) noexcept {
    return std::uint64_t(std::uint32_t(_mm256_movemask_epi8(hits)));
}

// Half the work of SSE2.
[[gnu::target("avx2")]] LineMarks avx2LineMarks(const char* p) noexcept {
    const __m256i feed = _mm256_set1_epi8('\n');
    const __m256i tab = _mm256_set1_epi8('\t');
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    // The second 32 bytes are shifted by 32, so that bit i stands for byte i of the block.
    return {bits(_mm256_cmpeq_epi8(a, feed)) | bits(_mm256_cmpeq_epi8(b, feed)) << 32,
            bits(_mm256_cmpeq_epi8(a, tab)) | bits(_mm256_cmpeq_epi8(b, tab)) << 32};
}
#endif

} // namespace

LineMarks portableLineMarks(const char* p) noexcept {
    LineMarks marks;
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i tab = _mm_set1_epi8('\t');
    const auto bits = [](__m128i hits) {
        // The uint16_t cast keeps a match in byte 15 from setting every higher bit through sign
        // extension.
        return std::uint64_t(std::uint16_t(_mm_movemask_epi8(hits)));
    };
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    marks.feeds = bits(_mm_cmpeq_epi8(a, feed)) | bits(_mm_cmpeq_epi8(b, feed)) << 16 |
                  bits(_mm_cmpeq_epi8(c, feed)) << 32 | bits(_mm_cmpeq_epi8(d, feed)) << 48;
    marks.tabs = bits(_mm_cmpeq_epi8(a, tab)) | bits(_mm_cmpeq_epi8(b, tab)) << 16 |
                 bits(_mm_cmpeq_epi8(c, tab)) << 32 | bits(_mm_cmpeq_epi8(d, tab)) << 48;
#else
    // Without SSE2, each byte is compared and its result is placed at its own bit.
    for (int i = 0; i < 64; ++i) {
        marks.feeds |= std::uint64_t(p[i] == '\n') << i;
        marks.tabs |= std::uint64_t(p[i] == '\t') << i;
    }
#endif
    return marks;
}

LineMarker fastestLineMarker() noexcept {
    // A function-local static is initialized once, even with concurrent callers, so the processor
    // check runs only on the first call.
    static const LineMarker chosen = [] {
#if defined(__x86_64__)
        if (__builtin_cpu_supports("avx2")) {
            return avx2LineMarks;
        }
#endif
        return portableLineMarks;
    }();
    return chosen;
}

} // namespace tallyscope
