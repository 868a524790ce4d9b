#pragma once
// The command line in the bytes the program works with.
//
// POSIX: the vector that main received, every argument as given.
// Windows: main's vector comes through the ANSI code page, whose conversion
// turns a character the code page lacks into "?" or a look-alike without a
// word ("Ωmega" becomes "Omega"). Here the wide command line is converted to
// the ANSI code page without look-alikes, and each argument whose characters
// did not all convert exactly is marked, so that the caller can refuse it.
// Text that the code page carries comes as the same bytes as main's vector.

#include <cstdint>

struct ProcessCommandLine {
    int32_t count;          // arguments, the program's name included
    char** vector;          // count texts and a null; valid for the rest of the process
    const uint8_t* inexact; // one flag per argument, non-zero: characters lost; null: none lost
};

// The command line from main's count and vector. Should the wide command
// line not be at hand (or not split into as many arguments as main's), main's
// own vector is given back, unmarked.
ProcessCommandLine readCommandLine(int32_t count, char** vector);
