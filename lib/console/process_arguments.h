#pragma once
// The command-line arguments, kept for the whole run.

#include <cstdint>

// Keeps the count and the vector (the process's own array, not copied). The
// process entry calls it first. inexact, when given, holds one flag per
// argument: non-zero for an argument whose characters did not all survive the
// conversion into the program's byte encoding (see platform/command_line.h);
// null means every argument came through exactly.
void storeArguments(int32_t count, char** vector, const uint8_t* inexact = nullptr);

// Copies argument index into the bounded text target with copyText: cut at
// the target's capacity and blank-padded, not terminated. Index 0 is the
// program's name. False when nothing is stored or index is outside 0 ...
// count - 1.
[[nodiscard]] bool fetchArgument(int32_t index, char* target);

// The stored count, the program's name included; 0 until storeArguments.
int32_t storedArgumentCount();

// Bytes of argument index as given, before any cut; -1 when there is none.
int32_t argumentLength(int32_t index);

// False when argument index lost characters on its way in (a character the
// Windows ANSI code page cannot hold); true otherwise, also for an index that
// names no argument.
bool argumentExact(int32_t index);
