#pragma once
// Standard input: whether it is redirected, and all of it in one heap block.

#include <cstdint>

// True when standard input is a file or a pipe; false for a terminal, for
// another character device such as /dev/null (or NUL), and for a closed one.
bool stdinRedirected();

// Reads standard input to its end and returns it as a heap block of length + 1
// bytes with a NUL after the data, for the caller to give back with
// releaseBlock. The bytes come as they are (binary: carriage returns, NUL and
// Ctrl-Z bytes included). With dropFinalNewline a line feed that ends the
// input is left out: "a\n" gives "a" and length 1, without it "a\n" and 2.
//
// None on failure, with the message in messageArea (a bounded text): a null
// length gives "NULL data"; a failing read "readStandardInput read failure";
// the buffer's and the allocation's messages are passed on. An empty input
// also gives none, and leaves the message area untouched. length is 0 unless
// a block is returned.
[[nodiscard]] char* readStandardInput(int32_t* length, char* messageArea, bool dropFinalNewline);
