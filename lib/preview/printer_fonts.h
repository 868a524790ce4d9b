#pragma once
// The printers' resident fonts as cells in dots, at 8 dots per mm; other
// resolutions scale the cell (dotsPerMm / 8).
//
// Bitmap fonts grow by whole multiples of their cell (1 to 10); a height or
// width of 0 follows the other's multiple. The scalable font takes the size
// as given, a missing side being the other one. Example: ZPL font D at
// height 36 is twice its 18 x 10 cell: 36 high, 20 wide, advancing 24 per
// character.

#include <cstdint>

struct FontCell {
    int32_t height;      // dots from the cell's top to its bottom (the em for the scalable font)
    int32_t width;       // dots: one character's cell, or the em's width for the scalable font
    int32_t advance;     // fixed pitch: dots from one character to the next; 0 when proportional
    uint32_t fixedPitch; // 1: every character advances the same, drawn in the monospace face
    int32_t gap;         // dots added after every character (^FP)
};

// ZPL font name ('0' scalable, 'A' to 'H' bitmap; others taken as scalable).
FontCell zplFont(char name, int32_t height, int32_t width, int32_t dotsPerMm);
// EPL font '1' to '5' with its horizontal and vertical multipliers (1 to 9).
// False for any other name.
[[nodiscard]] bool eplFont(char name, int32_t horizontal, int32_t vertical, int32_t dotsPerMm,
                           FontCell& cell);
// A fixed-pitch cell of height dots whose characters are width dots apart,
// for lines drawn in a size of their own (a barcode's interpretation line).
FontCell fixedCell(int32_t height, int32_t width);
// y of the baseline below the cell's top: three quarters of the height, as
// the references place the baseline of the scalable font.
int32_t baselineBelowTop(const FontCell& cell);
