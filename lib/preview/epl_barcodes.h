#pragma once
// EPL barcodes: B (a linear symbol, its type code looked up in the
// symbology table) and b (a two-dimensional one, by its letter).

#include "preview/command_fields.h"
#include "preview/field_layout.h"
#include "preview/label_picture.h"

#include <cstdint>

// B p1,p2,p3,p4,p5,p6,p7,p8,"DATA": x, y, rotation, type code, narrow and
// wide bar in dots, height, B (human-readable line) or N; place holds x, y
// and the rotation. False only when the picture is full; what is not drawn
// is noted with the line.
[[nodiscard]] bool drawEplBarcode(dwLabelPicture& picture, const FieldPlace& place,
                                  const CommandFields& p, const char* data, int32_t count,
                                  int32_t line);
// b p1,p2,p3,options,"DATA": x, y, the letter (A Aztec, D Data Matrix, M
// MaxiCode, P PDF417, Q QR), then options as a letter and a number each.
[[nodiscard]] bool drawEpl2dBarcode(dwLabelPicture& picture, const FieldPlace& place,
                                    const CommandFields& p, const char* data, int32_t count,
                                    int32_t line);
