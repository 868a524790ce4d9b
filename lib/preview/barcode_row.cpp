#include "preview/barcode_row.h"

void clearRow(BarcodeRow& row) {
    row.count = 0;
    row.guardExtra = 0;
    row.shownLength = 0;
    row.shown[0] = '\0';
}

bool appendBarWidth(BarcodeRow& row, int32_t width) {
    if (row.count >= barWidthCapacity || width < 1 || width > 127) {
        return false;
    }
    row.widths[row.count++] = static_cast<uint8_t>(width);
    return true;
}

void appendShown(BarcodeRow& row, const char* text, int32_t count) {
    for (int32_t at = 0; at < count && row.shownLength < shownTextCapacity; at++) {
        row.shown[row.shownLength++] = text[at];
    }
    row.shown[row.shownLength] = '\0';
}
