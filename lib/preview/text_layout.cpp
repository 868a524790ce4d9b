#include "preview/text_layout.h"

#include "preview/field_text.h"
#include "preview/number_range.h"
#include "preview/text_measure.h"

#include <cmath>

namespace {

// The printer's limits for a field block, and for where anything can be
// placed: values past them are taken at the limit, so that no sum below
// can overflow.
constexpr int32_t largestLineCount = 9999;
constexpr int32_t largestLineGap = 9999;
constexpr int32_t largestIndent = 9999;
constexpr int32_t largestBlockWidth = 32000;
constexpr int64_t farthestDot = 1000000000;

int32_t placeDots(int64_t dots) {
    return static_cast<int32_t>(dots < -farthestDot ? -farthestDot
                                                    : (dots > farthestDot ? farthestDot : dots));
}

int32_t roundDots(double dots) {
    return placeDots(std::llround(dots));
}

// One line of a block: its bytes, and where the following line starts.
struct LineSpan {
    int32_t length; // bytes of the line, the break left out
    int32_t next;   // bytes from the line's start to the next line's start
    bool forced;    // ended by "\&" (or, vertical, by each character)
};

bool breakAt(const char* text, int32_t count, int32_t at) {
    return at + 1 < count && text[at] == '\\' && text[at + 1] == '&';
}

double inkWidth(const FontCell& cell, const char* text, int32_t count, double blankExtra) {
    const LineInk ink = measureLine(cell, text, count, blankExtra);
    return ink.right - ink.left;
}

// The next line from text: up to "\&", or the most whole words whose ink
// fits width dots (at least one word, kept whole when it alone is wider).
LineSpan nextLine(const char* text, int32_t count, const FontCell& cell, int32_t width) {
    int32_t lastFit = -1;
    for (int32_t at = 0; at <= count; at++) {
        const bool end = at == count;
        const bool forced = !end && breakAt(text, count, at);
        if (!end && !forced && text[at] != ' ') {
            continue;
        }
        // A hundredth of a dot of slack for the sums of scaled advances.
        const bool fits = measureLine(cell, text, at, 0.0).right <= width + 0.01;
        if (fits && !end && !forced) {
            lastFit = at;
            continue;
        }
        if (!fits && lastFit >= 0) {
            return LineSpan{lastFit, lastFit + 1, false};
        }
        return LineSpan{at, forced ? at + 2 : (end ? at : at + 1), forced};
    }
    return LineSpan{count, count, false};
}

LineSpan oneCharacter(const char* text, int32_t count) {
    int32_t at = 0;
    (void)nextCodePoint(text, count, &at);
    return LineSpan{at, at, true};
}

// Blanks between the line's first ink and its last, which 'J' widens.
int32_t innerBlanks(const char* text, int32_t count) {
    int32_t from = 0;
    int32_t to = count;
    while (from < to && text[from] == ' ') {
        from++;
    }
    while (to > from && text[to - 1] == ' ') {
        to--;
    }
    int32_t blanks = 0;
    for (int32_t at = from; at < to; at++) {
        blanks += text[at] == ' ' ? 1 : 0;
    }
    return blanks;
}

// Dots each blank of a justified line grows by so that its ink fills width.
double justifiedExtra(const FontCell& cell, const char* text, int32_t count, int32_t width) {
    const int32_t blanks = innerBlanks(text, count);
    const double slack = width - inkWidth(cell, text, count, 0.0);
    return blanks > 0 && slack > 0 ? slack / blanks : 0.0;
}

struct LinePlace {
    double left;       // dots of the pen origin
    int64_t top;       // dots of the cell's top
    double blankExtra; // dots
};

int32_t addLine(dwLabelPicture& picture, const FontCell& cell, const LinePlace& line,
                const char* text, int32_t count, uint32_t reverse) {
    DrawnElement* element = picture.AddElement(elementText);
    if (element == nullptr) {
        return -1;
    }
    const int32_t index = picture.ElementTotal() - 1;
    const int32_t textOffset = picture.AddText(text, count);
    if (textOffset < 0) {
        return -1;
    }
    element->x = roundDots(line.left);
    element->y = placeDots(line.top);
    element->width = roundDots(measureLine(cell, text, count, line.blankExtra).advance);
    element->height = cell.height;
    element->baseline = placeDots(line.top + baselineBelowTop(cell));
    element->cellWidth = cell.width;
    element->fixedPitch = cell.fixedPitch;
    element->advance = cell.advance;
    element->characterGap = cell.gap;
    element->blankExtra = roundDots(line.blankExtra * 100);
    element->textOffset = textOffset;
    element->reverse = reverse;
    return index;
}

// The field box on the label after its turn: about its top-left corner
// and moved back to start there, or for a typeset field about the baseline
// origin, which stays put.
void boxAfterTurn(const FieldPlace& place, int64_t top, int64_t width, int64_t height,
                  TextFieldExtent& extent) {
    const int64_t x = place.x;
    const int64_t across = place.degrees == 90 || place.degrees == 270 ? height : width;
    const int64_t down = place.degrees == 90 || place.degrees == 270 ? width : height;
    extent =
        TextFieldExtent{extent.linesNeeded, extent.linesAvailable, x, top, x + across, top + down};
    if (!place.atBaseline || place.degrees == 0) {
        return;
    }
    // Corners relative to the origin (x, y), turned clockwise.
    const int64_t up = place.y - top; // of the box above the origin
    const int64_t below = top + height - place.y;
    if (place.degrees == 90) {
        extent = TextFieldExtent{
            extent.linesNeeded, extent.linesAvailable, x - below, place.y, x + up, place.y + width};
    } else if (place.degrees == 180) {
        extent = TextFieldExtent{
            extent.linesNeeded, extent.linesAvailable, x - width, place.y - below, x, place.y + up};
    } else {
        extent = TextFieldExtent{
            extent.linesNeeded, extent.linesAvailable, x - up, place.y - width, x + below, place.y};
    }
}

// A block's measures, each within the printer's limits.
struct BlockShape {
    bool wrapped;     // lines are wrapped at the width
    int32_t width;    // dots
    int32_t maxLines; // lines the block holds
    int32_t indent;   // dots the lines after the first start further in
    int64_t lineStep; // dots from one line's top to the next one's
    int64_t top;      // dots of the first line's top
};

BlockShape shapeOf(const FieldPlace& place, const FontCell& cell, const TextBlock& block,
                   int32_t characterGap) {
    BlockShape shape{};
    shape.wrapped = block.width > 0 && block.vertical == 0;
    shape.width = clampTo(block.width, 0, largestBlockWidth);
    shape.maxLines =
        block.vertical != 0 ? largestLineCount : clampTo(block.maxLines, 1, largestLineCount);
    shape.indent = shape.wrapped ? clampTo(block.hangingIndent, 0, largestIndent) : 0;
    shape.lineStep = static_cast<int64_t>(cell.height) + (block.vertical != 0 ? characterGap : 0) +
                     clampTo(block.lineGap, -largestLineGap, largestLineGap);
    // A block placed at its baseline: that is the baseline of its last line.
    shape.top = place.y;
    if (place.atBaseline) {
        shape.top -=
            baselineBelowTop(cell) + (shape.wrapped ? (shape.maxLines - 1) * shape.lineStep : 0);
    }
    return shape;
}

// The pen origin of a line within the width available to it, and how much
// its blanks widen. Left-set lines start their pen at the block's edge, so
// leading blanks and a character's own side bearing show as on the
// printer; centred and right-set ones are placed by their ink.
LinePlace placeLine(const FontCell& cell, char justify, bool justified, const char* text,
                    int32_t count, int32_t available) {
    LinePlace line{0.0, 0, 0.0};
    const double bearing = measureLine(cell, text, count, 0.0).left;
    if (justified) {
        line.blankExtra = justifiedExtra(cell, text, count, available - roundDots(bearing));
    }
    const double lineWidth = inkWidth(cell, text, count, line.blankExtra);
    if (justify == 'C') {
        line.left = (available - lineWidth) / 2 - bearing;
    } else if (justify == 'R') {
        line.left = available - lineWidth - bearing;
    }
    return line;
}

} // namespace

bool layoutText(dwLabelPicture& picture, const FieldPlace& place, const FontCell& fieldCell,
                const char* text, int32_t count, const TextBlock& block, TextFieldExtent* extent) {
    const int32_t first = picture.ElementTotal();
    // Set vertically, the gap between characters goes between the lines.
    FontCell cell = fieldCell;
    cell.gap = block.vertical != 0 ? 0 : fieldCell.gap;
    const BlockShape shape = shapeOf(place, cell, block, fieldCell.gap);
    int32_t lineIndex = 0;
    int32_t at = 0;
    double widest = 0.0;
    do {
        const int32_t available = shape.width - (lineIndex > 0 ? shape.indent : 0);
        const LineSpan span = block.vertical != 0 ? oneCharacter(text + at, count - at)
                              : shape.wrapped     ? nextLine(text + at, count - at, cell, available)
                                                  : LineSpan{count, count, false};
        const bool justified =
            shape.wrapped && block.justify == 'J' && at + span.next < count && !span.forced;
        LinePlace line = placeLine(cell, shape.wrapped ? block.justify : 'L', justified, text + at,
                                   span.length, available);
        line.left += place.x + (lineIndex > 0 ? shape.indent : 0);
        // Lines past the last one print over it, as the printer does.
        line.top = shape.top +
                   (lineIndex < shape.maxLines ? lineIndex : shape.maxLines - 1) * shape.lineStep;
        const bool drawn = block.dropExtra == 0 || lineIndex < shape.maxLines;
        if (drawn && addLine(picture, cell, line, text + at, span.length, place.reverse) < 0) {
            return false;
        }
        const double right =
            line.left - place.x + measureLine(cell, text + at, span.length, line.blankExtra).right;
        widest = right > widest ? right : widest;
        at += span.next < 1 ? 1 : span.next; // every line takes a byte: the loop ends
        lineIndex++;
    } while ((shape.wrapped || block.vertical != 0) && at < count);
    const int32_t lines = lineIndex < shape.maxLines ? lineIndex : shape.maxLines;
    const int64_t boxHeight = lines * shape.lineStep - (shape.lineStep - cell.height);
    const int32_t boxWidth = shape.wrapped ? shape.width : roundDots(widest);
    // A typeset field turns about its baseline origin; one placed by its
    // top-left corner keeps that corner where it is.
    if (place.atBaseline) {
        turnField(picture, first, place, place.y, 0, 0);
    } else {
        turnField(picture, first, place, placeDots(shape.top), boxWidth, placeDots(boxHeight));
    }
    if (extent != nullptr) {
        extent->linesNeeded = lineIndex;
        extent->linesAvailable = shape.wrapped ? shape.maxLines : lineIndex;
        boxAfterTurn(place, shape.top, boxWidth, boxHeight, *extent);
    }
    return true;
}

int32_t layoutTextLine(dwLabelPicture& picture, const FontCell& cell, int32_t x, int32_t top,
                       const char* text, int32_t count, uint32_t reverse) {
    const double bearing = measureLine(cell, text, count, 0.0).left;
    return addLine(picture, cell, LinePlace{x - bearing, top, 0.0}, text, count, reverse);
}

bool outsideLabel(const TextFieldExtent& extent, const LabelSheet& label) {
    return extent.right <= 0 || extent.bottom <= 0 || extent.left >= label.width ||
           extent.top >= label.height;
}
