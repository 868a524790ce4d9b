#pragma once
// Numbers written into bounded texts, and read back from texts.
//
// A picture is a bounded text whose raw length is the field width and whose
// characters after its last "." give the number of decimals: a blank picture
// of width 10 gives a whole number, "      0.00" gives two decimals.

#include <cstdint>

// A picture of n - 1 characters: blanks, then "0" or "0." and `decimals`
// zeros; decimals are held to 0 ... n - 3.
void numberTemplate(char* buffer, int32_t n, int32_t decimals);
// The value right-aligned in the target's picture, cut to the leading
// characters when wider: 3.14159 into "      0.00" gives "      3.14".
// Targets of at most 63 characters are supported.
void formatNumber(double value, char* target);
void formatInt(int32_t value, char* target);
void formatUnsigned(uint32_t value, char* target);
// Characters after the last "." (a "." in the first place does not count).
int32_t decimalsOf(const char* text);
// Decimal form of n appended as a word, or at the start of a blank target.
void appendNumberWord(int64_t n, char* target);
// Decimal form of n directly after the target's text: "size=" gives "size=-5".
void appendNumber(int64_t n, char* target);
// Leading white space, optional sign, decimal digits; 0 without digits.
int32_t parseLong(const char* text);
// The same for a decimal fraction with optional exponent.
double parseReal(const char* text);
