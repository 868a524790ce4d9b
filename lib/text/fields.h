#pragma once
// Splitting a text into separated fields and into lines. Positions are
// those the previous call returned (at most the text's length), so a walk
// over a whole text reads it once.

#include <cstdint>

// Copies text[start...] up to the separator over the target's existing
// characters and puts a NUL right after the copied ones. Returns the position
// after the separator, or 0 when the text ended first or the target was full.
// Over "a,b" with ",": from 0 gives "a" and 2; from 2 gives "b" and 0.
int32_t nextField(const char* text, char* target, int32_t start, int separator);

// Copies characters from position into the target (if any; no blanks or NUL
// are written, the target's own NUL bounds it) up to a line end. At a line end
// the position moves past it and past one more line feed when one follows,
// and the result is true. At the end of the text the position rests on the
// NUL and the result is false.
bool nextLine(const char* text, char* target, int32_t& position);
