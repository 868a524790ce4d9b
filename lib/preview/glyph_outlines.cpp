#include "preview/glyph_outlines.h"

// Defined by the source make_glyph_table writes at build time.
extern const OutlineFace generatedOutlineFaces[2];

namespace {

// The glyph of code, or null; the glyphs are sorted by code.
const Glyph* searchGlyph(const OutlineFace& face, uint32_t code) {
    int32_t low = 0;
    int32_t high = face.glyphCount - 1;
    while (low <= high) {
        const int32_t middle = low + (high - low) / 2;
        const uint32_t found = face.glyphs[middle].code;
        if (found == code) {
            return &face.glyphs[middle];
        }
        if (found < code) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return nullptr;
}

constexpr uint32_t replacementCode = 0xFFFD;

} // namespace

const OutlineFace& outlineFace(uint32_t name) {
    return generatedOutlineFaces[name == faceMonospace ? faceMonospace : faceCondensedBold];
}

const Glyph& findGlyph(const OutlineFace& face, uint32_t code) {
    const Glyph* glyph = searchGlyph(face, code);
    glyph = glyph != nullptr ? glyph : searchGlyph(face, replacementCode);
    glyph = glyph != nullptr ? glyph : searchGlyph(face, '?');
    return glyph != nullptr ? *glyph : face.glyphs[0];
}
