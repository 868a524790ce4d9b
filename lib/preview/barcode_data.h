#pragma once
// Field data turned into what libzint takes: digits padded or cut, UPC-E
// zero suppression, GS1 data with its application identifiers marked.
//
//   padDigits("4006381333", 10, 12, out) gives "004006381333".
//   gs1Data("(01)09501101530003(10)AB", ...) keeps it, parentheses and all;
//   gs1Data(">801095011015300031>810AB", ...) gives "[01]095011015300031[10]AB".

#include "preview/barcode_symbology.h"

#include <cstdint>

// Copies count bytes into data (symbolDataCapacity bytes, NUL-terminated,
// cut at the capacity); the length copied.
int32_t copySymbolData(const char* source, int32_t count, char* data);
bool allDigits(const char* text, int32_t count);
// The first digits of text, padded with leading zeros to digits; NUL-terminated.
int32_t padDigits(const char* text, int32_t count, int32_t digits, char* data);
// UPC-E data: 6 or 7 digits pass as they are (7: number system first); 10 or
// 11 digits of a UPC-A number (the number system 0 when 10) are
// zero-suppressed. False when they cannot be.
bool upcEDigits(const char* text, int32_t count, char* data, int32_t* length);
// The GS1 modulo 10 check digit of count digits.
char gs1CheckDigit(const char* digits, int32_t count);
// GS1 data for libzint: with parentheses round the application identifiers
// it stays as it is (blanks left out) and *parentheses is set; else the data
// is split at each FNC1 (">8"), and each piece's first two digits become its
// identifier in brackets; the other invocation codes are left out, ">0" is
// a ">". False when a piece is shorter than two characters.
bool gs1Data(const char* text, int32_t count, char* data, int32_t* length, bool* parentheses);
