#pragma once
// One-dimensional barcodes as rows of bar widths: the widths of the bars
// and spaces in dots, bar first, then space, in turn, starting and ending
// with a bar, and the text of the human-readable line.
//
//   Code 39 "*AB*" at 2 dots narrow and 6 wide is 4 x 9 widths plus 3
//   gaps, each 2 or 6 dots wide.

#include <cstdint>

inline constexpr int32_t barWidthCapacity = 8192;
// A bar width byte with this bit set is a long (guard) bar.
inline constexpr uint8_t longBarBit = 0x80;
inline constexpr int32_t shownTextCapacity = 1023;

struct BarcodeRow {
    uint8_t widths[barWidthCapacity];  // dots; longBarBit marks a guard bar
    int32_t count;                     // widths in use
    int32_t guardExtra;                // dots that guard bars reach further down
    char shown[shownTextCapacity + 1]; // the human-readable line, NUL-terminated
    int32_t shownLength;               // characters of shown
};

// An empty row and shown line.
void clearRow(BarcodeRow& row);
// Appends a run of width dots (1 to 127); false when the row is full.
[[nodiscard]] bool appendBarWidth(BarcodeRow& row, int32_t width);
// Appends count characters to the shown line, cut at its capacity.
void appendShown(BarcodeRow& row, const char* text, int32_t count);
