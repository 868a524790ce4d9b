#pragma once
// Reading standard input as raw bytes, in large pieces.
//
// Nothing is translated: carriage returns, NUL bytes and Ctrl-Z come through
// as they are, and only the end of the input ends it.

#include <cstdint>

// Fills buffer with up to size bytes of standard input, reading again after
// short reads (a pipe hands over at most its own capacity at a time) until the
// buffer is full or the input ends. Returns the bytes read, 0 at the end of the
// input, or -1 when a read fails (bytes read before the failure are dropped).
[[nodiscard]] int64_t readInputChunk(char* buffer, int64_t size);

// False when the process has no standard input at all: the descriptor (or
// the standard handle) was closed before the program started, as `<&-`
// does. True for every open input, the null device included.
[[nodiscard]] bool standardInputOpen();
