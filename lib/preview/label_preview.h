#pragma once
// A label text drawn as an SVG picture, as the printer would print it.
//
// Several labels in one text (two ^XA ... ^XZ, or two EPL N ... P) give one
// picture with the labels side by side, left to right. Commands that are not
// drawn give report lines ("^GF at line 4: not drawn") and a red corner on
// their label.

#include "text/buffer_dynamic.h"

#include <cstdint>

enum PreviewLanguage : uint32_t { previewZpl = 0, previewEpl = 1, previewAscii = 2 };

// Resolutions of the printers: 8, 12 or 24 dots per mm (203, 300, 600 dpi).
[[nodiscard]] bool isPrinterResolution(int32_t dotsPerMm);

// Draws length bytes of text (label lines separated by line ends) into svg;
// report receives one line per thing not drawn. Labels without a size of
// their own are 4 x 6 inches. False with the message when memory runs out
// or the text has more labels or elements than one picture holds.
[[nodiscard]] bool previewLabels(uint32_t language, const char* text, int32_t length,
                                 int32_t dotsPerMm, dwBufferDynamic& svg, dwBufferDynamic& report,
                                 char* message);
