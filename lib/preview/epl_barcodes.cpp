#include "preview/epl_barcodes.h"

#include "preview/barcode_drawing.h"
#include "preview/barcode_symbology.h"
#include "preview/number_range.h"

#include <cstring>

namespace {

// The field's text, cut to capacity - 1 characters and NUL-terminated.
void fieldText(const CommandFields& p, int32_t index, char* text, int32_t capacity) {
    int32_t length = 0;
    if (index < p.count) {
        length = p.length[index] < capacity - 1 ? p.length[index] : capacity - 1;
        std::memcpy(text, p.start[index], static_cast<size_t>(length));
    }
    text[length] = '\0';
}

// One option of b: a letter and a number ("s7"), or a letter and a letter
// ("eM"). Letters that a symbology does not know are read and not used.
void readOption(const char* option, int32_t length, BarcodeRequest& request) {
    if (length < 2) {
        return;
    }
    // Digits past the sixth only keep the number large: every option's range
    // is far below it.
    int32_t number = 0;
    for (int32_t at = 1; at < length && option[at] >= '0' && option[at] <= '9'; at++) {
        number = number < 100000 ? number * 10 + (option[at] - '0') : number;
    }
    const char value =
        option[1] >= 'a' && option[1] <= 'z' ? static_cast<char>(option[1] - 'a' + 'A') : option[1];
    const bool qr = std::strcmp(request.kind->eplCode, "Q") == 0;
    switch (option[0]) {
    case 'x':
    case 'X':
        request.moduleWidth = clampTo(number, 1, 99);
        request.magnification = request.moduleWidth;
        break;
    case 'y':
    case 'Y':
        request.height = clampTo(number, 1, 999);
        break;
    case 's':
    case 'S':
        // QR: the scale (module size); the others: the security level.
        if (qr) {
            request.magnification = clampTo(number, 1, 99);
        } else {
            request.security = number;
        }
        break;
    case 'e':
    case 'E':
        request.security = value >= 'A' && value <= 'Z' ? value : number;
        break;
    case 'c':
    case 'C':
        request.columns = number;
        break;
    case 'r':
    case 'R':
        request.rows = number;
        break;
    case 'm':
    case 'M':
        request.type = number;
        request.mode = value;
        break;
    case 't':
    case 'T':
        request.type = 'Y';
        break;
    default:
        break;
    }
}

} // namespace

bool drawEplBarcode(dwLabelPicture& picture, const FieldPlace& place, const CommandFields& p,
                    const char* data, int32_t count, int32_t line) {
    char type[8];
    fieldText(p, 3, type, sizeof type);
    const Symbology* kind = eplSymbology(type, false);
    if (kind == nullptr) {
        picture.NoteOmitted("B", line, "barcode type not drawn here");
        return true;
    }
    BarcodeRequest request = emptyRequest(kind);
    request.data = data;
    request.count = count;
    // Bars of 1 to 10 dots, wide ones up to three times the widest narrow.
    request.moduleWidth = clampTo(fieldNumber(p, 4, 2), 1, 10);
    request.wideWidth =
        clampTo(fieldNumber(p, 5, request.moduleWidth * 3), request.moduleWidth, 30);
    request.height = clampTo(fieldNumber(p, 6, 50), 1, 32000);
    request.line = fieldLetter(p, 7, 'N') == 'B';
    request.dotsPerMm = picture.DotsPerMm();
    return drawBarcodeField(picture, place, request, "B", line);
}

// Sizes where b leaves them open: modules of a quarter millimetre (2 dots
// at 8 dots per mm), PDF417 rows three modules high, Data Matrix ECC 200.
bool drawEpl2dBarcode(dwLabelPicture& picture, const FieldPlace& place, const CommandFields& p,
                      const char* data, int32_t count, int32_t line) {
    char letter[4];
    fieldText(p, 2, letter, sizeof letter);
    const Symbology* kind = eplSymbology(letter, true);
    if (kind == nullptr) {
        picture.NoteOmitted("b", line, "barcode type not drawn here");
        return true;
    }
    BarcodeRequest request = emptyRequest(kind);
    request.data = data;
    request.count = count;
    request.dotsPerMm = picture.DotsPerMm();
    request.moduleWidth = request.dotsPerMm / 4;
    request.magnification = request.moduleWidth;
    request.height = 3 * request.moduleWidth;
    request.quality = 200;
    request.line = false;
    // The last field holds the quoted data.
    for (int32_t index = 3; index < p.count && p.length[index] > 0 && p.start[index][0] != '"';
         index++) {
        readOption(p.start[index], p.length[index], request);
    }
    if (request.kind->shape == shapeRows && request.height < request.moduleWidth) {
        request.height = request.moduleWidth;
    }
    return drawBarcodeField(picture, place, request, "b", line);
}
