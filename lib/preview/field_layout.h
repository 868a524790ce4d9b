#pragma once
// Fields laid out as picture elements: text lines and rows of bars,
// placed at the field origin and turned with the field.

#include "preview/barcode_row.h"
#include "preview/label_picture.h"
#include "preview/printer_fonts.h"

#include <cstdint>

// Where a field goes. With atBaseline the origin is the baseline of text or
// the bottom of a barcode's bars (field typeset); otherwise the top-left.
struct FieldPlace {
    int32_t x;        // dots
    int32_t y;        //
    bool atBaseline;  //
    int32_t degrees;  // 0, 90, 180, 270 clockwise
    uint32_t reverse; // 1: exclusive-or drawing
};

// A text block: lines wrapped at width dots, at most maxLines, each lineGap
// dots apart beyond the cell; justify 'L', 'C', 'R' ('J' as 'L'). "\&" breaks
// a line. A block of width 0 is one line as long as the text.
struct TextBlock {
    int32_t width;
    int32_t maxLines;
    int32_t lineGap;
    char justify;
};

// The UTF-8 text of count bytes as one or more text elements.
[[nodiscard]] bool layoutText(dwLabelPicture& picture, const FieldPlace& place,
                              const FontCell& cell, const char* text, int32_t count,
                              const TextBlock& block);
// Bars barHeight dots high; with lineHeight above 0 the shown line under
// them (above them when lineAbove), centred, in a fixed-pitch cell that high.
[[nodiscard]] bool layoutBars(dwLabelPicture& picture, const FieldPlace& place,
                              const BarcodeRow& row, int32_t barHeight, int32_t lineHeight,
                              bool lineAbove);
