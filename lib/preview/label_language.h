#pragma once
// Which printer language a label text reads as, to catch a text given with
// the wrong option: ZPL previewed with -epl draws nothing at all, and ZPL
// under -ascii draws its own source as plain lines.
//
//   "^XA^FO10,10^FDx^FS^XZ"      reads as ZPL
//   "N\nA10,10,0,3,1,1,N,\"x\"\nP1\n" reads as EPL (a line "N" and a line "P<count>")

#include <cstdint>

enum LanguageGuess : uint32_t { guessNone = 0, guessZpl = 1, guessEpl = 2 };

// ZPL when the text holds "^XA" in either case; EPL when it has a line that
// is "N" alone and a line "P" followed by digits; else none.
LanguageGuess guessLanguage(const char* text, int32_t length);
