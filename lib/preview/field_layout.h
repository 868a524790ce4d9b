#pragma once
// Fields laid out as picture elements: rows of bars and graphics, placed at
// the field origin and turned with the field (text fields: text_layout.h;
// 2D symbols: barcode_drawing.h).

#include "preview/barcode_row.h"
#include "preview/graphic_data.h"
#include "preview/label_picture.h"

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

// The field's elements from first on get the turn of the field box that
// starts at (place.x, top), width x height dots before the turn.
void turnField(dwLabelPicture& picture, int32_t first, const FieldPlace& place, int32_t top,
               int32_t width, int32_t height);

// Bars barHeight dots high; with lineHeight above 0 the shown line under
// them (above them when lineAbove), centred, in a fixed-pitch cell that high.
[[nodiscard]] bool layoutBars(dwLabelPicture& picture, const FieldPlace& place,
                              const BarcodeRow& row, int32_t barHeight, int32_t lineHeight,
                              bool lineAbove);
// A graphic's dots as they are, one bitmap bit a dot (1 black).
[[nodiscard]] bool layoutGraphic(dwLabelPicture& picture, const FieldPlace& place,
                                 const GraphicBitmap& bitmap);
