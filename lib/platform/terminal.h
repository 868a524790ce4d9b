#pragma once
// Whether a standard handle is connected to a terminal.

#include <cstdint>

// The standard handles, numbered as the process sees them.
inline constexpr int32_t standardInputHandle = 0;
inline constexpr int32_t standardOutputHandle = 1;

// True when the handle is an open terminal; false for a file, a pipe or a
// closed handle.
bool isTerminal(int32_t handle);
