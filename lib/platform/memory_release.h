#pragma once
// When the allocator gives large freed blocks back to the system.

// Large blocks (a print job, its base64 text, the request) each get a
// mapping of their own that goes back to the system when it is freed, so the
// process's peak is what it holds at once, not what it has held. Called once,
// before the first allocation that matters.
void returnLargeBlocksWhenFreed();

// Asks the system to back a large block still untouched with large pages,
// where it offers them on request: filling a block of megabytes then costs a
// fault per 2 MiB instead of one per page. Smaller blocks are left alone.
void adviseLargeBlock(void* block, long long size);
