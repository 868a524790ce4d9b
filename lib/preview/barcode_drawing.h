#pragma once
// Barcode fields drawn: the symbol libzint encodes for a request, placed on
// the label at printer dots as a row of bars (linear symbols) or a block of
// modules (stacked and two-dimensional ones).
//
//   Code 39 "AB" with module width 2 and wide width 5 gives one bars
//   element: narrow elements 2 dots, wide ones 5.

#include "preview/barcode_symbology.h"
#include "preview/field_layout.h"
#include "preview/label_picture.h"

#include <cstdint>

// Draws the request at place. Data the symbology cannot carry is noted on
// the picture as not drawn, with command and line. False only when the
// picture is full.
[[nodiscard]] bool drawBarcodeField(dwLabelPicture& picture, const FieldPlace& place,
                                    const BarcodeRequest& request, const char* command,
                                    int32_t line);

// A block of rows x columns modules (1 dark), each moduleWidth x moduleHeight
// dots; odd rows start rowShift dots further right.
struct ModuleBlock {
    const uint8_t* modules; // row by row
    int32_t columns;
    int32_t rows;
    int32_t moduleWidth;
    int32_t moduleHeight;
    int32_t rowShift;
};

// The block as one matrix element at place, turned with the field.
[[nodiscard]] bool layoutModules(dwLabelPicture& picture, const FieldPlace& place,
                                 const ModuleBlock& block);
