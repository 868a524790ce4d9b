#pragma once
// Field data as the printer reads it, and as the picture shows it.

#include <cstdint>

// Replaces each indicator + two hex digits by the byte they name, in place
// ("_41" with indicator "_" gives "A"); an indicator without two hex digits
// stays as it is. The new length.
int32_t decodeHexEscapes(char* data, int32_t count, char indicator);

// The data as UTF-8 into target (capacity bytes, the zero byte included):
// as UTF-8 when utf8 is set, where a malformed sequence becomes U+FFFD, or
// else byte by byte as Latin-1. The length written.
int32_t toUtf8(const char* data, int32_t count, bool utf8, char* target, int32_t capacity);

// Characters (code points) of a UTF-8 text of count bytes.
int32_t utf8Characters(const char* text, int32_t count);
// The code point of the UTF-8 sequence at text[*at] (count bytes in all),
// and *at moved past it; a byte that starts no well-formed sequence counts
// as U+FFFD. Example: "\xC3\x84" gives 0xC4 and *at 2.
uint32_t nextCodePoint(const char* text, int32_t count, int32_t* at);
