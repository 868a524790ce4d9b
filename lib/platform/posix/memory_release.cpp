#include "platform/memory_release.h"

#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Blocks from this size on are mapped on their own.
constexpr int largeBlock = 128 * 1024;
// Blocks from this size on may hold a large page.
constexpr long long largePageBlock = 2LL * 1024 * 1024;

} // namespace

void returnLargeBlocksWhenFreed() {
#ifdef M_MMAP_THRESHOLD
    // A fixed threshold also keeps the allocator from raising it when the
    // first large block is freed; it would then place the next large blocks
    // on the heap, where freed space stays with the process.
    (void)mallopt(M_MMAP_THRESHOLD, largeBlock);
#endif
}

void adviseLargeBlock(void* block, long long size) {
#ifdef MADV_HUGEPAGE
    if (block == nullptr || size < largePageBlock) {
        return;
    }
    // The advice takes whole pages: the part of the block they cover.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + static_cast<std::uintptr_t>(size)) / page * page;
    if (end > first) {
        // Only advice: where the system has no large pages the block works as before.
        (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
#else
    (void)block;
    (void)size;
#endif
}
