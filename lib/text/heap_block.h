#pragma once
// Heap blocks that never throw. On failure the result is null and the
// caller's message area (a bounded text) receives the reason; a non-blank
// context text is then added as " (context)".
//
// Blocks are owned by the caller and given back with releaseBlock; a block
// that held data is given back with releaseWiped.

#include <cstdint>

// Largest block these functions hand out: sizes are signed 32-bit.
inline constexpr int64_t maxBlockSize = INT32_MAX;

// size bytes, zero-filled when zeroFill is set. A size below 1 fails with
// "need size"; no memory: "newDwBuffer not enough memory size=<size>".
[[nodiscard]] char* newDwBuffer(int32_t size, char* messageArea, bool zeroFill,
                                const char* context);
// The zeroFill argument of newDwBuffer.
inline constexpr bool dwZeroFilled = true;
inline constexpr bool dwNotZeroFilled = false;

// A blank bounded text of length bytes (length - 1 blanks and a NUL) with the
// source laid over it up to the first NUL of either. With a source, a length
// of 0 means rawLength(source) + 1 and a negative length textLength(source) +
// 1: "abc  " gives 4 bytes "abc" with -1, 6 bytes "abc  " with 0. A length
// below 1 fails with "newDwCopy size too small"; no memory:
// "newDwCopy not enough memory size=<length>".
[[nodiscard]] char* newDwCopy(const char* source, int32_t length, char* messageArea,
                              const char* context);

// Where an allocation is asked for: the library's own heap blocks, or a
// library underneath (OpenSSL, whose allocations the TLS layer routes here in
// the torture build). The two are counted apart.
enum class AllocationOrigin { library, foreign };

// True when this allocation is to fail: in the torture build (the CMake
// option DW_ALLOC_FAILURE) the Nth allocation of the library fails when the
// environment sets DW_ALLOC_FAIL_AT=N, the Nth foreign one when it sets
// DW_ALLOC_FAIL_FOREIGN_AT=N (heap_block_failure.cpp); always false
// otherwise. newDwBuffer and newDwCopy ask it, and so does every other heap
// allocation of the library before its own new.
#ifdef DW_ALLOC_FAILURE
[[nodiscard]] bool allocationRefused(AllocationOrigin origin = AllocationOrigin::library);
#else
[[nodiscard]] inline bool allocationRefused(AllocationOrigin = AllocationOrigin::library) {
    return false;
}
#endif

// Frees a block of newDwBuffer or newDwCopy; null is accepted.
void releaseBlock(void* block);
// Zeroes the first count bytes of a block that held data (wipeMemory, which
// the optimiser cannot drop), then frees it; null is accepted.
void releaseWiped(void* block, int32_t count);

// Composes "<allocator> not enough memory size=<size>" into the message area,
// for callers that refuse a size before asking for it (a 32-bit overflow).
void notEnoughMemoryFor(const char* allocator, int64_t size, char* messageArea);
