#pragma once
// EPL's GW: a graphic written straight into the label,
// "GWx,y,bytesPerRow,rows," (or a line end before the data) and
// bytesPerRow x rows bytes of raw bits, in which a 0 bit is a black dot.

#include "preview/label_picture.h"

#include <cstdint>

// When the count bytes at text start a GW command: the offset just past
// its data (which may hold any bytes, line ends too); else -1.
int32_t eplGraphicEnd(const char* text, int32_t count);
// Draws the GW command of count bytes (up to eplGraphicEnd); false only when
// the picture is full.
[[nodiscard]] bool drawEplGraphic(dwLabelPicture& picture, const char* text, int32_t count,
                                  int32_t line);
