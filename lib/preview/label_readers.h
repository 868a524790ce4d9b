#pragma once
// The label languages read into a picture.
//
// A reader fails only when the picture is full; everything it does not draw
// is noted on the picture (NoteOmitted) and reading goes on.

#include "preview/label_picture.h"

#include <cstdint>

// ZPL: each ^XA ... ^XZ is one label.
[[nodiscard]] bool readZpl(const char* text, int32_t length, dwLabelPicture& picture);
// EPL: a label from N (or the first command) to each P.
[[nodiscard]] bool readEpl(const char* text, int32_t length, dwLabelPicture& picture);
// Plain lines, one label, in a fixed-pitch font.
[[nodiscard]] bool readAsciiLines(const char* text, int32_t length, dwLabelPicture& picture);
