#include "preview/field_layout.h"

#include "preview/field_text.h"

namespace {

// The field's elements from first on get the turn of the field box.
void turnField(dwLabelPicture& picture, int32_t first, const FieldPlace& place, int32_t top,
               int32_t width, int32_t height) {
    if (place.degrees == 0) {
        return;
    }
    const int32_t last = picture.ElementTotal();
    for (int32_t index = first; index < last; index++) {
        picture.TurnElement(index, FieldTurn{place.degrees, place.x, top, width, height});
    }
}

bool addTextLine(dwLabelPicture& picture, const FieldPlace& place, const FontCell& cell, int32_t x,
                 int32_t top, const char* text, int32_t count) {
    DrawnElement* element = picture.AddElement(elementText);
    if (element == nullptr) {
        return false;
    }
    const int32_t textOffset = picture.AddText(text, count);
    if (textOffset < 0) {
        return false;
    }
    element->x = x;
    element->y = top;
    element->width = utf8Characters(text, count) * cell.advance;
    element->height = cell.height;
    element->baseline = top + baselineBelowTop(cell);
    element->cellWidth = cell.width;
    element->fixedPitch = cell.fixedPitch;
    element->textOffset = textOffset;
    element->reverse = place.reverse;
    return true;
}

// Bytes of the next line from text: up to "\&", or the most whole words
// that fit width dots (at least one word, cut when a single word is wider).
// *next receives where the following line starts.
int32_t nextLine(const char* text, int32_t count, const FontCell& cell, int32_t width,
                 int32_t* next) {
    int32_t lastFit = -1;
    for (int32_t at = 0; at <= count; at++) {
        const bool end = at == count;
        const bool forced = !end && at + 1 < count && text[at] == '\\' && text[at + 1] == '&';
        if (end || forced || text[at] == ' ') {
            const bool fits = width <= 0 || utf8Characters(text, at) * cell.advance <= width;
            if (fits) {
                lastFit = at;
            }
            if (!fits || end || forced) {
                if (!fits && lastFit >= 0) {
                    *next = lastFit + 1;
                    return lastFit;
                }
                *next = forced ? at + 2 : at + (end ? 0 : 1);
                return at;
            }
        }
    }
    *next = count;
    return count;
}

} // namespace

bool layoutText(dwLabelPicture& picture, const FieldPlace& place, const FontCell& cell,
                const char* text, int32_t count, const TextBlock& block) {
    const int32_t first = picture.ElementTotal();
    const int32_t lineStep = cell.height + block.lineGap;
    const int32_t maxLines = block.maxLines < 1 ? 1 : block.maxLines;
    const bool wrapped = block.width > 0;
    // A block placed at its baseline: that is the baseline of its last line.
    int32_t top = place.y;
    if (place.atBaseline) {
        top = place.y - baselineBelowTop(cell) - (wrapped ? (maxLines - 1) * lineStep : 0);
    }
    int32_t lineIndex = 0;
    int32_t at = 0;
    int32_t widest = 0;
    do {
        int32_t next = count;
        const int32_t length =
            wrapped ? nextLine(text + at, count - at, cell, block.width, &next) : count - at;
        // Every line takes at least one byte, so the loop ends.
        next = wrapped ? (next < 1 ? 1 : next) : count - at;
        const int32_t lineWidth = utf8Characters(text + at, length) * cell.advance;
        int32_t x = place.x;
        if (wrapped && block.justify == 'C') {
            x += (block.width - lineWidth) / 2;
        } else if (wrapped && block.justify == 'R') {
            x += block.width - lineWidth;
        }
        // Lines past the last one print over it, as the printer does.
        const int32_t row = lineIndex < maxLines ? lineIndex : maxLines - 1;
        if (!addTextLine(picture, place, cell, x, top + row * lineStep, text + at, length)) {
            return false;
        }
        widest = lineWidth > widest ? lineWidth : widest;
        at += next;
        lineIndex++;
    } while (wrapped && at < count);
    const int32_t lines = lineIndex < maxLines ? lineIndex : maxLines;
    const int32_t boxWidth = wrapped ? block.width : widest;
    turnField(picture, first, place, top, boxWidth, lines * lineStep - block.lineGap);
    return true;
}

bool layoutBars(dwLabelPicture& picture, const FieldPlace& place, const BarcodeRow& row,
                int32_t barHeight, int32_t lineHeight, bool lineAbove) {
    const int32_t first = picture.ElementTotal();
    int32_t width = 0;
    for (int32_t at = 0; at < row.count; at++) {
        width += row.widths[at] & ~longBarBit;
    }
    const int32_t lineBox = lineHeight > 0 ? lineHeight + row.guardExtra : 0;
    const int32_t barsTop = place.atBaseline ? place.y - barHeight : place.y;
    const int32_t fieldTop = barsTop - (lineAbove ? lineBox : 0);
    DrawnElement* bars = picture.AddElement(elementBars);
    if (bars == nullptr) {
        return false;
    }
    bars->x = place.x;
    bars->y = barsTop;
    bars->width = width;
    bars->height = barHeight;
    bars->guardExtra = row.guardExtra;
    bars->reverse = place.reverse;
    bars->moduleCount = row.count;
    bars->moduleOffset = picture.AddModules(row.widths, row.count);
    if (bars->moduleOffset < 0) {
        return false;
    }
    if (lineHeight > 0) {
        // The line in the proportions of a fixed-pitch cell, advance two
        // thirds of the height, and never wider than the bars.
        const int32_t characters = utf8Characters(row.shown, row.shownLength);
        int32_t advance = lineHeight * 2 / 3;
        if (characters > 0 && advance * characters > width) {
            advance = width / characters;
        }
        const FontCell cell{lineHeight, advance, advance, 1};
        const int32_t lineWidth = characters * cell.advance;
        const int32_t lineTop = lineAbove ? fieldTop : barsTop + barHeight + row.guardExtra;
        if (!addTextLine(picture, place, cell, place.x + (width - lineWidth) / 2, lineTop,
                         row.shown, row.shownLength)) {
            return false;
        }
    }
    turnField(picture, first, place, fieldTop, width, barHeight + lineBox);
    return true;
}
