#pragma once
// The command-line arguments, kept for the whole run.

#include <cstdint>

// Keeps the count and the vector (the process's own array, not copied). The
// process entry calls it first.
void storeArguments(int32_t count, char** vector);

// Copies argument index into the bounded text target with copyText: cut at
// the target's capacity and blank-padded, not terminated. Index 0 is the
// program's name. False when nothing is stored or index is outside 0 ...
// count - 1.
[[nodiscard]] bool fetchArgument(int32_t index, char* target);
