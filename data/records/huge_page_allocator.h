#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <new>

namespace tallyscope {

// Blocks of at least this size are aligned to it and advised for transparent huge pages.
inline constexpr std::size_t hugePageBytes = std::size_t(2) << 20;

// A block of at least `bytes` (hugePageBytes or more) aligned to a huge page and advised
// for huge pages; throws std::bad_alloc. Freed with freeHugePageBlock.
void* allocateHugePageBlock(std::size_t bytes);
void freeHugePageBlock(void* block) noexcept;

// Advises the huge pages that lie wholly inside [data, data + bytes) for transparent huge
// pages, for a large buffer made elsewhere (a QByteArray) before it is first written.
void adviseHugePages(void* data, std::size_t bytes) noexcept;

// The allocator of record lists. A first touch of fresh memory costs a page fault per
// 4 KiB page, which on a virtual machine cost more than parsing the records that fill it;
// large blocks therefore come in huge pages, and only the pages that are used become
// resident. Small blocks come from the ordinary allocator.
template <typename T>
class HugePageAllocator {
public:
    using value_type = T;

    HugePageAllocator() noexcept = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        if (n * sizeof(T) < hugePageBytes) {
            return std::allocator<T>().allocate(n);
        }
        return static_cast<T*>(allocateHugePageBlock(n * sizeof(T)));
    }

    void deallocate(T* block, std::size_t n) noexcept {
        if (n * sizeof(T) < hugePageBytes) {
            std::allocator<T>().deallocate(block, n);
        } else {
            freeHugePageBlock(block);
        }
    }

    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const noexcept {
        return true;
    }
};

} // namespace tallyscope
