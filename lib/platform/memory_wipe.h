#pragma once
// Wiping memory that held data, in a way the compiler must keep. A plain
// zeroing right before the block is freed is a dead store the optimiser may
// drop (it does under link-time optimisation); this one it may not.

#include <cstdint>

// Zeroes count bytes at bytes; null or a count below 1 does nothing.
void wipeMemory(void* bytes, int32_t count);
