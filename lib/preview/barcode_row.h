#pragma once
// One-dimensional barcodes as rows of bar widths.
//
// Each encoder turns field data into the widths of the bars and spaces (in
// dots, bar first, then space, in turn, starting and ending with a bar) and
// the text of the human-readable line. Bytes that the symbology cannot carry
// fail the encoding with a message; nothing is dropped quietly.
//
//   encodeCode39("AB", 2, false, 2, 3.0, row, message)
//   gives "*AB*" as 4 x 9 widths plus 3 gaps, each 2 or 6 dots wide.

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

// How Code 128 picks its subsets (A: capitals and control characters,
// B: printable characters, C: digit pairs).
enum Code128Subsets : uint32_t {
    code128Automatic = 0,   // shortest plain choice: C for runs of digits, else B or A
    code128Invocations = 1, // ">9" ">:" ">;" start A, B, C; ">7" ">6" ">5" change to
                            // A, B, C; ">8" FNC1; ">0" a ">"; default start B
    code128OnlyA = 2,       // subset A throughout
    code128OnlyB = 3,       // subset B throughout
    code128OnlyC = 4,       // subset C throughout: digit pairs only
};

// Code 128 with its modulo-103 check character, in modules of moduleWidth dots.
[[nodiscard]] bool encodeCode128(const char* data, int32_t count, uint32_t subsets,
                                 int32_t moduleWidth, BarcodeRow& row, char* message);
// Code 39 between "*" start and stop characters, with the modulo-43 check
// character when asked; narrow moduleWidth dots, wide ratio times that.
[[nodiscard]] bool encodeCode39(const char* data, int32_t count, bool checkCharacter,
                                int32_t moduleWidth, double ratio, BarcodeRow& row, char* message);
// EAN-13 from the first 12 digits (fewer are padded with leading zeros), with
// the check digit computed; the shown line holds all 13 digits.
[[nodiscard]] bool encodeEan13(const char* data, int32_t count, int32_t moduleWidth,
                               BarcodeRow& row, char* message);
// An empty row and shown line.
void clearRow(BarcodeRow& row);
// Appends a run of width dots (1 to 127); false when the row is full.
[[nodiscard]] bool appendBarWidth(BarcodeRow& row, int32_t width);
// Appends count characters to the shown line, cut at its capacity.
void appendShown(BarcodeRow& row, const char* text, int32_t count);
