#pragma once
// Text measured in the outlines it is drawn with: the one authority for how
// wide a line is, used by the layout to place it and by the SVG writer to
// draw it, so that the width computed is the width drawn.
//
// A line starts at its pen origin; each character's pen position is the
// previous one's plus its advance (the cell's advance for a fixed-pitch
// font), plus the cell's gap, plus blankExtra after a blank. The ink runs
// from the first character's leftmost outline to the last one's rightmost.
// Example: in a fixed cell 10 wide, 12 apart, "AB" has its pen positions
// at 0 and 12 and ink from about 0.3 to about 21.7 dots.

#include "preview/glyph_outlines.h"
#include "preview/printer_fonts.h"

#include <cstdint>

struct LineInk {
    double left;    // dots from the pen origin to the first ink; 0 when the line has none
    double right;   // dots from the pen origin to the last ink
    double advance; // dots from the pen origin to the pen position after the last character
};

// The face a cell is drawn in.
const OutlineFace& faceOf(const FontCell& cell);
// Dots per font unit across and down.
double acrossScale(const FontCell& cell);
double downScale(const FontCell& cell);
// Dots the pen moves after the glyph (blankExtra after a blank).
double penStep(const FontCell& cell, const Glyph& glyph, double blankExtra);
// The ink of count bytes of UTF-8 text set from pen origin 0.
LineInk measureLine(const FontCell& cell, const char* text, int32_t count, double blankExtra);
