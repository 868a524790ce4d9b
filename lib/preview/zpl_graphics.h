#pragma once
// ZPL's graphics: ^GF draws a graphic field, ~DG keeps a graphic under a
// name, ^XG (magnified) and ^IM draw a kept one, ^ID forgets kept ones.
// The drawing calls fail only when the picture is full; a graphic that is
// not drawn is noted on the picture with the command's line and why.

#include "preview/field_layout.h"
#include "preview/graphic_store.h"
#include "preview/label_picture.h"

#include <cstdint>

// Where ^GF's parameters end when they start at from and the next command
// starts at end: for the binary forms (B, C) the byte count after the
// fourth comma says it, whatever bytes those are (up to length).
int32_t graphicFieldEnd(const char* text, int32_t from, int32_t end, int32_t length);

// ^GFa,b,c,d,data at the field's place.
[[nodiscard]] bool drawGraphicField(dwLabelPicture& picture, const FieldPlace& place,
                                    const char* parameters, int32_t count, int32_t line);
// ~DGname,t,w,data
void downloadGraphic(dwLabelPicture& picture, dwGraphicStore& store, const char* parameters,
                     int32_t count, int32_t line);
// ^XGname,mx,my (magnified) or ^IMname at the field's place.
[[nodiscard]] bool recallGraphic(dwLabelPicture& picture, dwGraphicStore& store,
                                 const FieldPlace& place, const char* parameters, int32_t count,
                                 bool magnified, int32_t line);
// ^IDname, with "*" and "?" in the name.
void deleteGraphics(dwGraphicStore& store, const char* parameters, int32_t count);
