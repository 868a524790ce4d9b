#pragma once
// A label text drawn as an SVG picture, as the printer would print it, and
// checked for what would print wrong.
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
// their own are 4 x 6 inches. False with the message when memory runs out,
// the text has more labels or elements than one picture holds, or it draws
// nothing at all because it is no label in this language ("this looks like
// ZPL: give -zpl", "no label in the text"). A text that reads as another
// language but still draws (ZPL under -ascii) gets the hint as a report line.
[[nodiscard]] bool previewLabels(uint32_t language, const char* text, int32_t length,
                                 int32_t dotsPerMm, dwBufferDynamic& svg, dwBufferDynamic& report,
                                 char* message);

// Reads the text as previewLabels does and writes the findings into
// findings, one line each in the order of the text:
//   "4:1: warning: not drawn, unknown command or one the preview does not draw [^GF]"
// (line and column in the text, severity, message, command). A text that
// reads as another language than the one given gets that finding alone
// ("1:1: error: this looks like ZPL: give -zpl [-epl]"). svg, when
// given, receives the picture as previewLabels draws it, also when the text
// draws nothing. False with the message only when memory runs out or the
// picture is full.
[[nodiscard]] bool checkLabels(uint32_t language, const char* text, int32_t length,
                               int32_t dotsPerMm, dwBufferDynamic* svg, dwBufferDynamic& findings,
                               char* message);
