/*
 * Hands out 2 MiB-aligned blocks rounded up to whole huge pages and advises the kernel to back
 * them with huge pages. It can also advise the huge pages lying inside a buffer made elsewhere.
 */
#include "data/records/huge_page_allocator.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

namespace tallyscope {

void* allocateHugePageBlock(std::size_t bytes) {
    // Keeps the rounding below from wrapping around.
    if (bytes > std::numeric_limits<std::size_t>::max() - hugePageBytes) {
        throw std::bad_alloc();
    }
    // This rounds up to a multiple of the alignment, which aligned_alloc expects. For example, 3
    // MiB becomes 4 MiB.
    const std::size_t rounded = (bytes + hugePageBytes - 1) & ~(hugePageBytes - 1);
    void* block = std::aligned_alloc(hugePageBytes, rounded);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
#ifdef MADV_HUGEPAGE
    // Only advice: where the system has no huge pages the block simply keeps small ones.
    ::madvise(block, rounded, MADV_HUGEPAGE);
#endif
    return block;
}

void freeHugePageBlock(void* block) noexcept {
    std::free(block);
}

void adviseHugePages(void* data, std::size_t bytes) noexcept {
#ifdef MADV_HUGEPAGE
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    if (bytes < hugePageBytes || start > std::numeric_limits<std::uintptr_t>::max() - bytes) {
        return;
    }
    // Begin rounds up and end rounds down, so only whole huge pages are advised. For example, 5
    // MiB starting at 1 MiB advises 2 to 6 MiB.
    const std::uintptr_t begin = (start + hugePageBytes - 1) & ~std::uintptr_t(hugePageBytes - 1);
    const std::uintptr_t end = (start + bytes) & ~std::uintptr_t(hugePageBytes - 1);
    if (begin < end) {
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace tallyscope
