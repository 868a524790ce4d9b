#pragma once
// Text fields laid out as text elements: lines wrapped in a block, justified,
// placed at the field origin and turned with the field. Lines are measured
// by their ink in the outlines they are drawn with (text_measure.h).

#include "preview/field_layout.h"
#include "preview/printer_fonts.h"

#include <cstdint>

// A text block: lines wrapped at blanks where the measured ink would pass
// width dots, at most maxLines, each lineGap dots apart beyond the cell;
// justify 'L', 'C', 'R' or 'J' (blanks widened to fill the width, all lines
// but the last and those "\&" ends). "\&" breaks a line. Lines after the
// first start hangingIndent dots in. Lines past maxLines print over the last
// one, as the printer does, or with dropExtra (a ^TB block) are left out.
// A block of width 0 is one line as long as the text. A left-set line's pen
// starts at the block's edge; centred and right-set lines are placed by
// their ink. Example: "AB CD EF" in font D (ink about 22 dots a pair) in a block 60
// wide gives "AB CD" and "EF".
struct TextBlock {
    int32_t width;         // dots; 0: no block
    int32_t maxLines;      // 1 to 9999
    int32_t lineGap;       // dots, -9999 to 9999
    char justify;          // 'L', 'C', 'R', 'J'
    int32_t hangingIndent; // dots, 0 to 9999
    uint32_t dropExtra;    // 1: lines past maxLines are not drawn
    uint32_t vertical;     // 1: one character per line, top to bottom (^FP V)
};

// What a text field needed, for the checks: lines the text took and lines
// the block holds, and the field's box on the label after its turn.
struct TextFieldExtent {
    int32_t linesNeeded;
    int32_t linesAvailable;
    int64_t left; // dots on the label
    int64_t top;
    int64_t right; // exclusive
    int64_t bottom;
};

// The UTF-8 text of count bytes as one or more text elements; extent, when
// not null, receives what the field took.
[[nodiscard]] bool layoutText(dwLabelPicture& picture, const FieldPlace& place,
                              const FontCell& cell, const char* text, int32_t count,
                              const TextBlock& block, TextFieldExtent* extent);
// True when the field's box misses the label entirely.
bool outsideLabel(const TextFieldExtent& extent, const LabelSheet& label);
// One line of text with its ink starting at x (the pen origin that places
// it there is the element's x) and its cell's top at top,
// unturned (a barcode's interpretation line); the element's index or -1.
[[nodiscard]] int32_t layoutTextLine(dwLabelPicture& picture, const FontCell& cell, int32_t x,
                                     int32_t top, const char* text, int32_t count,
                                     uint32_t reverse);
