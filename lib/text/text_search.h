#pragma once
// Comparing and searching texts.

#include <cstdint>

// Both given and equal up to and including the NUL.
bool textEquals(const char* a, const char* b);
// Position of the first occurrence of needle in text, or -1 (also for a null
// or empty needle or text). Without exactCase both sides are compared lowered:
// findText("print", "sprint", false) is 1.
int32_t findText(const char* needle, const char* text, bool exactCase);
// Position of the first byte c in text, or -1: findChar("a:b", ':') is 1.
int32_t findChar(const char* text, char c);
// Does text begin with prefix? Both given; an empty prefix begins every text.
bool startsWith(const char* text, const char* prefix);
// The same with ASCII letter case ignored: startsWithFolded("SET x", "set ").
bool startsWithFolded(const char* text, const char* prefix);
