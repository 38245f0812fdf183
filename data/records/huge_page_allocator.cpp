#include "data/records/huge_page_allocator.h"

#include <cstdlib>

#include <sys/mman.h>

namespace tallyscope {

void* allocateHugePageBlock(std::size_t bytes) {
    if (bytes > std::numeric_limits<std::size_t>::max() - hugePageBytes) {
        throw std::bad_alloc();
    }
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

} // namespace tallyscope
