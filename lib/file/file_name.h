#pragma once
// The library's file-name rule, used by every file operation that takes a
// name.

#include <cstdint>

// Characters a normalised file name holds; its buffer has one byte more.
inline constexpr int32_t dwFileNameCapacity = 191;

// out (dwFileNameCapacity + 1 bytes) becomes the name cut to 191 characters,
// without leading blanks, with every "/" turned into "\" and terminated after
// its last non-blank character: "  logs/a.txt " gives "logs\a.txt". A blank
// name leaves out blank, writes "need file name" into the message area and
// gives null; otherwise the result is out. Relative names stay relative to
// the current working folder.
char* dwFileNameNormalize(const char* name, char* out, char* messageArea);
