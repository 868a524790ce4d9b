#include "preview/field_layout.h"

#include "preview/field_text.h"
#include "preview/text_layout.h"
#include "preview/text_measure.h"

#include <cmath>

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
        const FontCell cell = fixedCell(lineHeight, advance);
        const LineInk ink = measureLine(cell, row.shown, row.shownLength, 0.0);
        const auto lineWidth = static_cast<int32_t>(std::lround(ink.right - ink.left));
        const int32_t lineTop = lineAbove ? fieldTop : barsTop + barHeight + row.guardExtra;
        if (layoutTextLine(picture, cell, place.x + (width - lineWidth) / 2, lineTop, row.shown,
                           row.shownLength, place.reverse) < 0) {
            return false;
        }
    }
    turnField(picture, first, place, fieldTop, width, barHeight + lineBox);
    return true;
}

bool layoutGraphic(dwLabelPicture& picture, const FieldPlace& place, const GraphicBitmap& bitmap) {
    const int32_t first = picture.ElementTotal();
    DrawnElement* graphic = picture.AddElement(elementGraphic);
    if (graphic == nullptr) {
        return false;
    }
    graphic->x = place.x;
    graphic->y = place.atBaseline ? place.y - bitmap.rows : place.y;
    graphic->width = bitmap.bytesPerRow * 8;
    graphic->height = bitmap.rows;
    graphic->moduleColumns = bitmap.bytesPerRow;
    graphic->moduleCount = bitmap.bytesPerRow * bitmap.rows;
    graphic->reverse = place.reverse;
    graphic->moduleOffset = picture.AddModules(bitmap.bits, graphic->moduleCount);
    if (graphic->moduleOffset < 0) {
        return false;
    }
    turnField(picture, first, place, graphic->y, graphic->width, graphic->height);
    return true;
}
