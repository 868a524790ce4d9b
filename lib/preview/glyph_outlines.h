#pragma once
// The outlines of the two faces the preview measures and draws text with,
// in font units, generated at build time from the font files (see
// tools/make_glyph_table.cpp); nothing here is typed in by hand.
//
// An outline is a list of verbs, each taking its points (x, y pairs, y up
// from the baseline) from the point list in turn:
//   'M' one point (starts a contour), 'L' one, 'Q' two (control, end),
//   'C' three (two controls, end), 'Z' none (closes the contour).
// Example: a square of side 100 is "MLLLZ" with the points
//   0,0  100,0  100,100  0,100.

#include <cstdint>

struct Glyph {
    uint32_t code;      // Unicode code point
    int32_t advance;    // font units from this character's pen position to the next
    int32_t inkLeft;    // font units from the pen position to the leftmost ink; 0 for a blank
    int32_t inkRight;   // font units from the pen position to the rightmost ink; 0 for a blank
    int32_t firstVerb;  // index into the face's verbs
    int32_t verbCount;  //
    int32_t firstPoint; // index of the first x in the face's points (x, y pairs)
};

struct OutlineFace {
    const char* name;      // the font the outlines come from
    int32_t unitsPerEm;    // font units of the em square
    const Glyph* glyphs;   // ascending by code
    int32_t glyphCount;    //
    const char* verbs;     // 'M', 'L', 'Q', 'C', 'Z'
    const int16_t* points; // x, y pairs in font units
};

enum OutlineFaceName : uint32_t {
    faceCondensedBold = 0, // proportional: the scalable font
    faceMonospace = 1,     // fixed pitch: the bitmap fonts
};

const OutlineFace& outlineFace(uint32_t name);
// The glyph of a code point; a character the face lacks gets the face's
// replacement glyph (U+FFFD, else "?"), so the result is never null.
const Glyph& findGlyph(const OutlineFace& face, uint32_t code);
