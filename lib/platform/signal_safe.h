#pragma once
// The two process calls a signal handler may make: writing bytes to standard
// output and ending the process. Neither touches the heap or the runtime's
// buffered streams, so both are safe inside a signal handler.

#include <cstdint>

// Writes count bytes to standard output directly, retrying after short or
// interrupted writes; gives up quietly on an error.
void writeOutputSignalSafe(const char* bytes, int32_t count);

// Ends the process at once with the status, without exit routines and without
// flushing buffered streams.
[[noreturn]] void exitImmediately(int32_t status);
