#pragma once
// Console text colours as 8-bit attributes, shown on a terminal with ANSI
// escape sequences.
//
// Attribute bits: 1 blue, 2 green, 4 red, 8 bright foreground; the same four
// shifted left by 4 for the background. 12 is bright red, 10 bright green.
//
// A black background (no background bits) is shown as the terminal's own
// background, and bright white on black (15), the colour the console returns
// to after every coloured line, as a plain reset, so that terminals with a
// light background stay readable.

#include <cstdint>

// Room for the longest sequence, its NUL included.
inline constexpr int32_t attributeSequenceSize = 16;

// Writes the escape sequence for the attribute into target (at least
// attributeSequenceSize bytes) with a NUL after it, and returns its length:
// 12 gives ESC "[0;91m", 15 gives ESC "[0m", 0x1F gives ESC "[0;97;44m".
int32_t composeAttributeSequence(int32_t attribute, char* target);

// Sets the colour of what standard output shows next. The sequence goes out
// only when standard output is a terminal and NO_COLOR is not set (or empty);
// to a file or a pipe not one byte is written, since other programs read our
// output. Goes through the buffered standard output and flushes it, so it
// keeps its place among printed texts.
void setConsoleTextAttribute(int32_t attribute);
// The rule both sides apply before any colour: standard output is a
// terminal and NO_COLOR is unset or empty.
bool consoleColourWanted();
