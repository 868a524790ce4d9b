#pragma once
// The escaped form that carries label text in a URL path: percent encoding
// with lower-case hex digits, where letters, digits, "_" and "-" (and the
// blank, when spaces are not encoded) stand for themselves. Slash and
// backslash never appear as their own codes: "/" is written "%ee" and "\"
// "%ef", and the decoders turn those codes, and the raw bytes 0xEE and 0xEF,
// back into "/" and "\". "C:\x" escapes to "C%3a%efx".

#include <cstdint>

// The escaped form of count bytes (NUL bytes allowed) in a block of
// 3 * count + 1 bytes from newDwCopy: the escaped bytes, blanks up to
// 3 * count, then a NUL; outLength receives the number of escaped bytes.
// Failures: "NULL data" (null input or outLength), "escape <count> size
// failure" for a count below 1, "not enough memory". Free with releaseBlock.
[[nodiscard]] char* escape(const void* input, int32_t count, int32_t* outLength, char* messageArea,
                           bool encodeSpaces);

// Decodes the NUL-terminated escaped text into output, which holds *capacity
// bytes and is zero-filled first; "+" becomes a blank. On success *capacity
// receives the number of bytes. False when the output is too small or a "%"
// lacks its two characters: "a+b%41%ee" gives "a bA/", "%4" fails. Of "%"
// and two characters only the leading hex digits count: "%4g" gives 0x04.
[[nodiscard]] bool unescape(const char* escaped, char* output, int32_t* capacity);

// As unescape, but each "/" and "?" of the escaped text becomes a NUL, so the
// output is the path segments one after another, each ended by a NUL:
// "epl/a%20b/c?x=1" gives "epl", "a b", "c", "x=1".
[[nodiscard]] bool splitPath(const char* escaped, char* output, int32_t* capacity);
