#include "platform/memory_release.h"

// The Windows heap already gives every large block a virtual allocation of
// its own and frees it with the block.
void returnLargeBlocksWhenFreed() {}

// Large pages on Windows need a privilege a label client does not hold.
void adviseLargeBlock(void*, long long) {}
