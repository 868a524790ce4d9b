// The picture as SVG: one unit is one printer dot, the document's size is
// the labels' size in millimetres. Several labels stand side by side, left
// to right in the order of the text, on a grey strip.

#include "preview/svg_writer.h"

#include "preview/field_text.h"
#include "preview/text_measure.h"

#include <cmath>
#include <cstring>

namespace {

// The gap between labels, and the corner marks, in millimetres.
constexpr int32_t labelGapMm = 2;
constexpr int32_t markMm = 3;

// U+FFFE or U+FFFF at text: EF BF BE or EF BF BF.
bool isNoncharacter(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    return bytes[0] == 0xEF && bytes[1] == 0xBF && (bytes[2] == 0xBE || bytes[2] == 0xBF);
}

// Appends pieces to the buffer; after the first failure it appends nothing
// and ok stays false.
class SvgOut {
  public:
    SvgOut(dwBufferDynamic& svg, char* messageArea) : target(svg), message(messageArea) {}
    SvgOut& operator<<(const char* text) {
        ok = ok && target.AddText(text, message, 0);
        return *this;
    }
    SvgOut& operator<<(int32_t number) {
        char digits[16];
        int32_t at = 15;
        digits[at] = '\0';
        const bool negative = number < 0;
        int64_t value = negative ? -static_cast<int64_t>(number) : number;
        do {
            digits[--at] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0);
        if (negative) {
            digits[--at] = '-';
        }
        return *this << digits + at;
    }
    // numerator / denominator with three decimals, cut: Fixed(20, 3) gives "6.666".
    void Fixed(int64_t numerator, int32_t denominator) {
        const int64_t thousandths = numerator * 1000 / denominator;
        const int64_t magnitude = thousandths < 0 ? -thousandths : thousandths;
        const auto fraction = static_cast<int32_t>(magnitude % 1000);
        *this << (thousandths < 0 ? "-" : "") << static_cast<int32_t>(magnitude / 1000) << ".";
        *this << (fraction < 100 ? "0" : "") << (fraction < 10 ? "0" : "") << fraction;
    }
    // Text content with the XML specials escaped; control characters, which
    // XML does not allow, show as "?", and the two noncharacters U+FFFE and
    // U+FFFF, which it does not allow either, as U+FFFD. The text is UTF-8.
    void Escaped(const char* text) {
        char one[2] = {0, 0};
        for (; *text != '\0' && ok; text++) {
            const auto c = static_cast<unsigned char>(*text);
            if (isNoncharacter(text)) {
                *this << "\xEF\xBF\xBD";
                text += 2;
            } else if (c == '&') {
                *this << "&amp;";
            } else if (c == '<') {
                *this << "&lt;";
            } else if (c == '>') {
                *this << "&gt;";
            } else if (c == '"') {
                *this << "&quot;";
            } else {
                one[0] = c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
                *this << one;
            }
        }
    }
    // dots rounded to hundredths, without trailing zeros: 12.5 gives "12.5".
    void Hundredths(double dots) {
        const int64_t hundredths = std::llround(dots * 100);
        const int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
        *this << (hundredths < 0 ? "-" : "") << static_cast<int32_t>(magnitude / 100);
        const auto fraction = static_cast<int32_t>(magnitude % 100);
        if (fraction != 0) {
            *this << (fraction < 10 ? ".0" : ".")
                  << (fraction % 10 == 0 ? fraction / 10 : fraction);
        }
    }
    bool Ok() const { return ok; }

  private:
    dwBufferDynamic& target;
    char* message;
    bool ok = true;
};

// Dark elements are black; white ones, and reversed ones over the white
// label, are drawn white in difference mode so that they invert what lies under them.
void paint(SvgOut& out, const DrawnElement& element) {
    if (element.reverse != 0) {
        out << " fill=\"#fff\" style=\"mix-blend-mode:difference\"";
    } else {
        out << (element.white != 0 ? " fill=\"#fff\"" : " fill=\"#000\"");
    }
}

void openTurn(SvgOut& out, const FieldTurn& turn) {
    if (turn.degrees == 0) {
        return;
    }
    // Turned about the origin, then moved back so that the box starts there.
    const int32_t shiftX =
        turn.degrees == 90 ? turn.height : (turn.degrees == 180 ? turn.width : 0);
    const int32_t shiftY =
        turn.degrees == 180 ? turn.height : (turn.degrees == 270 ? turn.width : 0);
    out << "<g transform=\"translate(" << turn.originX + shiftX << " " << turn.originY + shiftY
        << ") rotate(" << turn.degrees << ") translate(" << -turn.originX << " " << -turn.originY
        << ")\">";
}

void writeBox(SvgOut& out, const DrawnElement& e) {
    if (e.thickness == 0 && e.rounding == 0) {
        out << "<rect x=\"" << e.x << "\" y=\"" << e.y << "\" width=\"" << e.width << "\" height=\""
            << e.height << "\"";
    } else if (e.rounding == 0) {
        // The frame as the outer square less the inner one: exact to the dot.
        const int32_t t = e.thickness;
        out << "<path fill-rule=\"evenodd\" d=\"M" << e.x << " " << e.y << "h" << e.width << "v"
            << e.height << "h" << -e.width << "z M" << e.x + t << " " << e.y + t << "h"
            << e.width - 2 * t << "v" << e.height - 2 * t << "h" << -(e.width - 2 * t) << "z\"";
    } else if (e.thickness == 0) {
        out << "<rect x=\"" << e.x << "\" y=\"" << e.y << "\" width=\"" << e.width << "\" height=\""
            << e.height << "\" rx=\"" << e.rounding << "\"";
    } else {
        // A rounded frame: a stroke along the middle of the frame, in half
        // dots (scale(0.5)) so that odd thicknesses stay whole numbers.
        const int32_t t = e.thickness;
        out << "<rect transform=\"scale(0.5)\" x=\"" << 2 * e.x + t << "\" y=\"" << 2 * e.y + t
            << "\" width=\"" << 2 * e.width - 2 * t << "\" height=\"" << 2 * e.height - 2 * t
            << "\" rx=\"" << 2 * e.rounding - t << "\" stroke-width=\"" << 2 * t << "\" stroke=\""
            << (e.white != 0 || e.reverse != 0 ? "#fff" : "#000") << "\" fill=\"none\"";
        if (e.reverse != 0) {
            out << " style=\"mix-blend-mode:difference\"";
        }
        out << "/>";
        return;
    }
    paint(out, e);
    out << "/>";
}

void writeEllipse(SvgOut& out, const DrawnElement& e) {
    // Twice the centre, so that odd sizes stay whole numbers: scale(0.5).
    const int32_t t = e.thickness;
    out << "<ellipse transform=\"scale(0.5)\" cx=\"" << 2 * e.x + e.width << "\" cy=\""
        << 2 * e.y + e.height << "\"";
    if (t == 0) {
        out << " rx=\"" << e.width << "\" ry=\"" << e.height << "\"";
        paint(out, e);
    } else {
        out << " rx=\"" << e.width - t << "\" ry=\"" << e.height - t << "\" fill=\"none\""
            << " stroke-width=\"" << 2 * t << "\" stroke=\""
            << (e.white != 0 || e.reverse != 0 ? "#fff" : "#000") << "\"";
        if (e.reverse != 0) {
            out << " style=\"mix-blend-mode:difference\"";
        }
    }
    out << "/>";
}

void writeBars(SvgOut& out, dwLabelPicture& picture, const DrawnElement& e) {
    const uint8_t* widths = picture.Modules(e.moduleOffset);
    out << "<path d=\"";
    int32_t x = e.x;
    for (int32_t at = 0; at < e.moduleCount; at++) {
        const int32_t width = widths[at] & ~longBarBit;
        if (at % 2 == 0) {
            const int32_t height = e.height + ((widths[at] & longBarBit) != 0 ? e.guardExtra : 0);
            out << "M" << x << " " << e.y << "h" << width << "v" << height << "h" << -width << "z";
        }
        x += width;
    }
    out << "\"";
    paint(out, e);
    out << "/>";
}

// Rows equal to the one before them are one taller row; a row is then one
// rectangle per run of dark modules.
void writeMatrix(SvgOut& out, dwLabelPicture& picture, const DrawnElement& e) {
    const uint8_t* modules = picture.Modules(e.moduleOffset);
    const int32_t columns = e.moduleColumns;
    out << "<path d=\"";
    int32_t row = 0;
    while (row < e.moduleRows) {
        const uint8_t* line = modules + static_cast<int64_t>(row) * columns;
        // Shifted rows stand alone: the next row is placed differently.
        int32_t repeat = 1;
        while (e.rowShift == 0 && row + repeat < e.moduleRows &&
               std::memcmp(line, line + static_cast<int64_t>(repeat) * columns,
                           static_cast<size_t>(columns)) == 0) {
            repeat++;
        }
        const int32_t left = e.x + (row % 2 == 1 ? e.rowShift : 0);
        const int32_t height = repeat * e.moduleHeight;
        for (int32_t column = 0; column < columns;) {
            if (line[column] == 0) {
                column++;
                continue;
            }
            int32_t run = 1;
            while (column + run < columns && line[column + run] != 0) {
                run++;
            }
            const int32_t width = run * e.moduleSize;
            out << "M" << left + column * e.moduleSize << " " << e.y + row * e.moduleHeight << "h"
                << width << "v" << height << "h" << -width << "z";
            column += run;
        }
        row += repeat;
    }
    out << "\"";
    paint(out, e);
    out << "/>";
}

// One subpath per run of black dots in a row, all in one path: exact to
// the dot and small for the large white and black areas of a logo.
void writeGraphic(SvgOut& out, dwLabelPicture& picture, const DrawnElement& e) {
    const uint8_t* bits = picture.Modules(e.moduleOffset);
    const auto black = [bits, &e](int32_t row, int32_t dot) {
        return (bits[row * e.moduleColumns + dot / 8] & (0x80 >> (dot % 8))) != 0;
    };
    out << "<path d=\"";
    for (int32_t row = 0; row < e.height; row++) {
        int32_t dot = 0;
        while (dot < e.width) {
            if (!black(row, dot)) {
                dot++;
                continue;
            }
            int32_t run = 1;
            while (dot + run < e.width && black(row, dot + run)) {
                run++;
            }
            out << "M" << e.x + dot << " " << e.y + row << "h" << run << "v1h" << -run << "z";
            dot += run;
        }
    }
    out << "\"";
    paint(out, e);
    out << "/>";
}

// The cell an element's text was measured in.
FontCell cellOf(const DrawnElement& e) {
    return FontCell{e.height, e.cellWidth, e.advance, e.fixedPitch, e.characterGap};
}

// One glyph's outline as path commands in label dots: x across from penX,
// y up from the baseline.
void writeGlyph(SvgOut& out, const OutlineFace& face, const Glyph& glyph, double penX,
                double baseline, double across, double down) {
    const int16_t* points = face.points + glyph.firstPoint;
    for (int32_t verb = 0; verb < glyph.verbCount; verb++) {
        const char command = face.verbs[glyph.firstVerb + verb];
        const int32_t pointCount =
            command == 'C' ? 3 : (command == 'Q' ? 2 : (command == 'Z' ? 0 : 1));
        const char name[2] = {command, '\0'};
        out << name;
        for (int32_t point = 0; point < pointCount; point++) {
            out << (point > 0 ? " " : "");
            out.Hundredths(penX + points[0] * across);
            out << " ";
            out.Hundredths(baseline - points[1] * down);
            points += 2;
        }
    }
}

// Text as the outlines of its glyphs, one path a line, so every viewer
// draws the same dots and the width drawn is the width measured; the text
// itself stays in the title, for finding and copying.
void writeOutlines(SvgOut& out, const FontCell& cell, const char* text, double pen,
                   int32_t baseline, double blankExtra) {
    const auto count = static_cast<int32_t>(std::strlen(text));
    const OutlineFace& face = faceOf(cell);
    const double across = acrossScale(cell);
    const double down = downScale(cell);
    out << "<path d=\"";
    int32_t at = 0;
    while (at < count) {
        const Glyph& glyph = findGlyph(face, nextCodePoint(text, count, &at));
        writeGlyph(out, face, glyph, pen, baseline, across, down);
        pen += penStep(cell, glyph, blankExtra);
    }
    out << "\"";
}

void writeText(SvgOut& out, dwLabelPicture& picture, const DrawnElement& e) {
    const char* text = picture.Text(e.textOffset);
    const FontCell cell = cellOf(e);
    writeOutlines(out, cell, text, e.x, e.baseline, e.blankExtra / 100.0);
    paint(out, e);
    out << "><title>";
    out.Escaped(text);
    out << "</title></path>";
}

void writeElement(SvgOut& out, dwLabelPicture& picture, const DrawnElement& e) {
    openTurn(out, e.turn);
    switch (e.kind) {
    case elementBox:
        writeBox(out, e);
        break;
    case elementEllipse:
        writeEllipse(out, e);
        break;
    case elementBars:
        writeBars(out, picture, e);
        break;
    case elementMatrix:
        writeMatrix(out, picture, e);
        break;
    case elementGraphic:
        writeGraphic(out, picture, e);
        break;
    default:
        writeText(out, picture, e);
        break;
    }
    if (e.turn.degrees != 0) {
        out << "</g>";
    }
    out << "\n";
}

// A red corner when something was left out; a grey note that the fonts are
// stand-ins. Neither is black, so neither is taken for label content.
void writeMarks(SvgOut& out, const LabelSheet& label, int32_t dotsPerMm) {
    const int32_t mark = markMm * dotsPerMm;
    if (label.omitted != 0) {
        out << "<path d=\"M" << label.width - mark << " 0h" << mark << "v" << mark
            << "z\" fill=\"#d00\"><title>not everything is drawn: see the report</title></path>\n";
    }
    if (label.hasText != 0) {
        constexpr const char* note = "fonts approximated";
        const FontCell cell{2 * dotsPerMm, 2 * dotsPerMm, 0, 0, 0};
        const LineInk ink = measureLine(cell, note, static_cast<int32_t>(std::strlen(note)), 0.0);
        writeOutlines(out, cell, note, label.width - dotsPerMm - ink.right,
                      label.height - dotsPerMm, 0.0);
        out << " fill=\"#999\"/>\n";
    }
}

} // namespace

bool writeSvg(dwLabelPicture& picture, dwBufferDynamic& svg, char* message) {
    SvgOut out(svg, message);
    const int32_t dotsPerMm = picture.DotsPerMm();
    const int32_t gap = labelGapMm * dotsPerMm;
    int32_t totalWidth = 0;
    int32_t height = 0;
    for (int32_t index = 0; index < picture.LabelCount(); index++) {
        const LabelSheet& label = picture.Label(index);
        totalWidth += (index > 0 ? gap : 0) + label.width;
        height = label.height > height ? label.height : height;
    }
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    out.Fixed(totalWidth, dotsPerMm);
    out << "mm\" height=\"";
    out.Fixed(height, dotsPerMm);
    out << "mm\" viewBox=\"0 0 " << totalWidth << " " << height
        << "\" shape-rendering=\"crispEdges\">\n";
    if (picture.LabelCount() > 1) {
        out << "<rect width=\"" << totalWidth << "\" height=\"" << height << "\" fill=\"#ccc\"/>\n";
    }
    int32_t left = 0;
    for (int32_t index = 0; index < picture.LabelCount(); index++) {
        const LabelSheet& label = picture.Label(index);
        out << "<g class=\"label\" transform=\"translate(" << left
            << " 0)\" style=\"isolation:isolate\">\n<rect width=\"" << label.width << "\" height=\""
            << label.height << "\" fill=\"#fff\"/>\n";
        if (label.inverted != 0) {
            // Printed upside down: every dot (x, y) lands at (width - x, height - y).
            out << "<g transform=\"translate(" << label.width << " " << label.height
                << ") rotate(180)\">\n";
        }
        for (int32_t at = 0; at < label.elementCount; at++) {
            writeElement(out, picture, picture.Element(label.firstElement + at));
        }
        out << (label.inverted != 0 ? "</g>\n" : "");
        writeMarks(out, label, dotsPerMm);
        out << "</g>\n";
        left += label.width + gap;
    }
    out << "</svg>\n";
    return out.Ok();
}
