#include "platform/memory_release.h"

#include <malloc.h>

namespace {

// Blocks from this size on are mapped on their own.
constexpr int largeBlock = 128 * 1024;

} // namespace

void returnLargeBlocksWhenFreed() {
#ifdef M_MMAP_THRESHOLD
    // A fixed threshold also keeps the allocator from raising it when the
    // first large block is freed; it would then place the next large blocks
    // on the heap, where freed space stays with the process.
    (void)mallopt(M_MMAP_THRESHOLD, largeBlock);
#endif
}
