#pragma once
// What a signal handler may call: writing bytes to standard output, ending
// the process and writing a number's digits. None touches the heap, the
// runtime's buffered streams or its formatting, so all are safe inside a
// signal handler.

#include <cstdint>

// Writes count bytes to standard output directly, retrying after short or
// interrupted writes; gives up quietly on an error.
void writeOutputSignalSafe(const char* bytes, int32_t count);

// Ends the process at once with the status, without exit routines and without
// flushing buffered streams.
[[noreturn]] void exitImmediately(int32_t status);

// Bytes decimalDigitsSignalSafe needs: a sign, 19 digits and the NUL.
inline constexpr int32_t signalSafeDigitsCapacity = 21;

// The decimal form of value ("-" first when negative) as a NUL-terminated
// text into digits, which holds signalSafeDigitsCapacity bytes; returns the
// characters written: -10054 gives "-10054" and 6.
int32_t decimalDigitsSignalSafe(int64_t value, char* digits);
