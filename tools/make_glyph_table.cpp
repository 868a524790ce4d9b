// Build step: reads font files through FreeType and writes a C++ source with
// their outlines and advances in font units, for the characters the printer
// fonts carry: printable ASCII, Latin-1, Latin Extended-A, the euro sign and
// U+FFFD. The preview measures and draws text with these tables, so the
// width it computes is the width it draws, in every viewer.
//
//   make_glyph_table <output.cpp> <proportional.ttf> <monospace.ttf>
//
// A plain host program; the generated source needs no font library.

#include "preview/glyph_outlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct FaceTables {
    std::string verbs;
    std::vector<int32_t> points;
    std::vector<Glyph> glyphs;
    int32_t unitsPerEm = 0;
};

std::vector<uint32_t> wantedCodes() {
    std::vector<uint32_t> codes;
    for (uint32_t code = 0x20; code <= 0x7E; code++) {
        codes.push_back(code);
    }
    for (uint32_t code = 0xA0; code <= 0x17F; code++) {
        codes.push_back(code);
    }
    codes.push_back(0x20AC); // euro sign
    codes.push_back(0xFFFD); // replacement character
    return codes;
}

void addPoint(FaceTables& tables, const FT_Vector* point) {
    tables.points.push_back(static_cast<int32_t>(point->x));
    tables.points.push_back(static_cast<int32_t>(point->y));
}

// FreeType's outline walk: a contour closes where the next one starts, and
// after the last.
int moveTo(const FT_Vector* to, void* user) {
    auto& tables = *static_cast<FaceTables*>(user);
    if (static_cast<int32_t>(tables.verbs.size()) > tables.glyphs.back().firstVerb) {
        tables.verbs.push_back('Z');
    }
    tables.verbs.push_back('M');
    addPoint(tables, to);
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    auto& tables = *static_cast<FaceTables*>(user);
    tables.verbs.push_back('L');
    addPoint(tables, to);
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto& tables = *static_cast<FaceTables*>(user);
    tables.verbs.push_back('Q');
    addPoint(tables, control);
    addPoint(tables, to);
    return 0;
}

int cubicTo(const FT_Vector* first, const FT_Vector* second, const FT_Vector* to, void* user) {
    auto& tables = *static_cast<FaceTables*>(user);
    tables.verbs.push_back('C');
    addPoint(tables, first);
    addPoint(tables, second);
    addPoint(tables, to);
    return 0;
}

bool addGlyph(FT_Face face, uint32_t code, FaceTables& tables) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) {
        return true; // the face lacks it: the program's fallback draws it
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) {
        std::fprintf(stderr, "make_glyph_table: can not load the glyph of U+%04X\n", code);
        return false;
    }
    Glyph glyph{};
    glyph.code = code;
    glyph.advance = static_cast<int32_t>(face->glyph->advance.x);
    glyph.firstVerb = static_cast<int32_t>(tables.verbs.size());
    glyph.firstPoint = static_cast<int32_t>(tables.points.size());
    tables.glyphs.push_back(glyph);
    FT_Outline& outline = face->glyph->outline;
    if (outline.n_points > 0) {
        FT_BBox box;
        // The exact ink box, curves' extremes included.
        if (FT_Outline_Get_BBox(&outline, &box) != 0) {
            return false;
        }
        tables.glyphs.back().inkLeft = static_cast<int32_t>(box.xMin);
        tables.glyphs.back().inkRight = static_cast<int32_t>(box.xMax);
        const FT_Outline_Funcs walk{moveTo, lineTo, conicTo, cubicTo, 0, 0};
        if (FT_Outline_Decompose(&outline, &walk, &tables) != 0) {
            std::fprintf(stderr, "make_glyph_table: can not walk the outline of U+%04X\n", code);
            return false;
        }
        tables.verbs.push_back('Z');
    }
    tables.glyphs.back().verbCount =
        static_cast<int32_t>(tables.verbs.size()) - tables.glyphs.back().firstVerb;
    return true;
}

bool readFace(FT_Library library, const char* path, FaceTables& tables) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face) != 0) {
        std::fprintf(stderr, "make_glyph_table: can not read the font %s\n", path);
        return false;
    }
    tables.unitsPerEm = face->units_per_EM;
    bool ok = true;
    for (const uint32_t code : wantedCodes()) {
        ok = ok && addGlyph(face, code, tables);
    }
    FT_Done_Face(face);
    return ok;
}

void writeFace(FILE* out, const FaceTables& tables, const char* prefix) {
    std::fprintf(out, "const char %sVerbs[] =\n    \"", prefix);
    for (std::size_t at = 0; at < tables.verbs.size(); at++) {
        std::fputc(tables.verbs[at], out);
        if (at % 96 == 95) {
            std::fprintf(out, "\"\n    \"");
        }
    }
    std::fprintf(out, "\";\n\nconst int16_t %sPoints[] = {\n", prefix);
    for (std::size_t at = 0; at < tables.points.size(); at++) {
        std::fprintf(out, "%s%d,", at % 16 == 0 ? "    " : " ", tables.points[at]);
        if (at % 16 == 15) {
            std::fputc('\n', out);
        }
    }
    std::fprintf(out,
                 "\n};\n\n// code, advance, ink left, ink right, first verb, verbs, first point\n");
    std::fprintf(out, "const Glyph %sGlyphs[] = {\n", prefix);
    for (const Glyph& g : tables.glyphs) {
        std::fprintf(out, "    {0x%04X, %d, %d, %d, %d, %d, %d},\n", g.code, g.advance, g.inkLeft,
                     g.inkRight, g.firstVerb, g.verbCount, g.firstPoint);
    }
    std::fprintf(out, "};\n\n");
}

std::string baseName(const char* path) {
    const std::string text(path);
    const std::size_t slash = text.find_last_of("/\\");
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_glyph_table <output.cpp> <proportional.ttf> "
                             "<monospace.ttf>\n");
        return 2;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "make_glyph_table: FreeType does not start\n");
        return 1;
    }
    FaceTables faces[2];
    const bool read = readFace(library, argv[2], faces[0]) && readFace(library, argv[3], faces[1]);
    FT_Done_FreeType(library);
    if (!read) {
        return 1;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::fprintf(stderr, "make_glyph_table: can not write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(out, "// Generated by make_glyph_table from %s and %s: do not edit.\n\n",
                 baseName(argv[2]).c_str(), baseName(argv[3]).c_str());
    std::fprintf(out, "#include \"preview/glyph_outlines.h\"\n\nnamespace {\n\n");
    const char* const prefixes[] = {"proportional", "monospace"};
    for (int face = 0; face < 2; face++) {
        writeFace(out, faces[face], prefixes[face]);
    }
    std::fprintf(out, "} // namespace\n\nextern const OutlineFace generatedOutlineFaces[2];\n");
    std::fprintf(out, "const OutlineFace generatedOutlineFaces[2] = {\n");
    for (int face = 0; face < 2; face++) {
        std::fprintf(out,
                     "    {\"%s\", %d, %sGlyphs, static_cast<int32_t>(sizeof %sGlyphs / sizeof "
                     "%sGlyphs[0]), %sVerbs, %sPoints},\n",
                     baseName(argv[2 + face]).c_str(), faces[face].unitsPerEm, prefixes[face],
                     prefixes[face], prefixes[face], prefixes[face], prefixes[face]);
    }
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
