#include "preview/text_measure.h"

#include "preview/field_text.h"

namespace {

// The advance of the monospace face: all its glyphs share it.
int32_t monospaceAdvance() {
    return findGlyph(outlineFace(faceMonospace), 'M').advance;
}

} // namespace

const OutlineFace& faceOf(const FontCell& cell) {
    return outlineFace(cell.fixedPitch != 0 ? faceMonospace : faceCondensedBold);
}

double acrossScale(const FontCell& cell) {
    // A fixed-pitch character fills its cell's width; the scalable font's em
    // is the cell's width.
    const int32_t units = cell.fixedPitch != 0 ? monospaceAdvance() : faceOf(cell).unitsPerEm;
    return static_cast<double>(cell.width) / units;
}

double downScale(const FontCell& cell) {
    return static_cast<double>(cell.height) / faceOf(cell).unitsPerEm;
}

double penStep(const FontCell& cell, const Glyph& glyph, double blankExtra) {
    const double advance = cell.fixedPitch != 0 ? cell.advance : glyph.advance * acrossScale(cell);
    return advance + cell.gap + (glyph.code == ' ' ? blankExtra : 0.0);
}

LineInk measureLine(const FontCell& cell, const char* text, int32_t count, double blankExtra) {
    const OutlineFace& face = faceOf(cell);
    const double across = acrossScale(cell);
    LineInk ink{0.0, 0.0, 0.0};
    bool inked = false;
    double pen = 0.0;
    int32_t at = 0;
    while (at < count) {
        const Glyph& glyph = findGlyph(face, nextCodePoint(text, count, &at));
        if (glyph.verbCount > 0) {
            ink.left = inked ? ink.left : pen + glyph.inkLeft * across;
            const double right = pen + glyph.inkRight * across;
            ink.right = inked && ink.right > right ? ink.right : right;
            inked = true;
        }
        pen += penStep(cell, glyph, blankExtra);
    }
    ink.advance = pen;
    return ink;
}
