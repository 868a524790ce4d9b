#pragma once
// Character tests and ASCII case mapping. Tests return true or false;
// bytes outside ASCII letters pass through the case mapping unchanged.

#include <cstdint>

// Null, empty, or only spaces and tabs.
bool isBlank(const char* text);
// Null, only spaces, or exactly one "." among spaces.
bool isBlankOrDot(const char* text);
// Line feed, form feed or carriage return.
bool isLineEnd(int c);
// Space or tab: the blanks HTTP allows around a header value.
bool isBlankOrTab(int c);
// Space, tab or a line end.
bool isWhite(int c);
bool isLetter(int c);
bool isDigit(int c);
// The value of a hexadecimal digit of either case, or -1 for another byte.
int hexDigitValue(int c);
// "/", ":" or "\".
bool isPathSeparator(int c);

int toLower(int c);
int toUpper(int c);
