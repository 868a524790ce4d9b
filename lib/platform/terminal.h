#pragma once
// Whether a standard handle is connected to a terminal.

#include <cstdint>

// The standard handles, numbered as the process sees them.
inline constexpr int32_t standardInputHandle = 0;
inline constexpr int32_t standardOutputHandle = 1;

// True when the handle is an open terminal; false for a file, a pipe or a
// closed handle.
bool isTerminal(int32_t handle);

// True when the handle is an open character device: a terminal, or a device
// such as the null device. This is how the Windows run-time answers its own
// terminal test, so a program started with no input (NUL, /dev/null) is told
// apart from one that is given a file or a pipe.
bool isCharacterDevice(int32_t handle);
