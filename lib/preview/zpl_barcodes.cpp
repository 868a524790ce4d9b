#include "preview/zpl_barcodes.h"

#include "preview/number_range.h"

#include <cmath>
#include <cstring>

namespace {

// A letter parameter as its code, a number as its value; fallback when empty.
int32_t letterOrNumber(const CommandFields& p, int32_t index, int32_t fallback) {
    const char letter = fieldLetter(p, index, 0);
    if (letter >= 'A' && letter <= 'Z') {
        return static_cast<unsigned char>(letter);
    }
    return fieldNumber(p, index, fallback);
}

// The ^FD of a QR field: error level, input mode, a comma, then the data
// ("QA,text"); in manual mode a character-mode letter precedes the data,
// and for bytes also their count in four digits ("MM,B0005hello").
void takeQrPrefix(BarcodeRequest& request) {
    const char* data = request.data;
    int32_t count = request.count;
    if (count < 3 || data[2] != ',') {
        return;
    }
    request.security = static_cast<unsigned char>(data[0]);
    const bool manual = data[1] == 'M';
    data += 3;
    count -= 3;
    if (manual && count > 0) {
        const int32_t skip = data[0] == 'B' ? 5 : 1;
        data += skip < count ? skip : count;
        count -= skip < count ? skip : count;
    }
    request.data = data;
    request.count = count;
}

void readParameter(char letter, const CommandFields& p, int32_t index,
                   const ZplBarcodeSettings& settings, BarcodeRequest& request, char* orientation) {
    switch (letter) {
    case 'o':
        *orientation = fieldLetter(p, index, 0);
        break;
    case 'h':
        request.height = clampTo(fieldNumber(p, index, settings.barHeight), 1, 32000);
        break;
    case 'f':
        request.line = fieldLetter(p, index, 'Y') == 'Y';
        break;
    case 'g':
        request.lineAbove = fieldLetter(p, index, 'N') == 'Y';
        break;
    case 'e':
        request.check = fieldLetter(p, index, 'N');
        break;
    case 'm':
        request.mode = fieldLetter(p, index, 0);
        request.modeNumber = fieldNumber(p, index, -1);
        break;
    case 's':
        request.security = letterOrNumber(p, index, -1);
        break;
    case 'c':
        request.columns = fieldNumber(p, index, -1);
        break;
    case 'r':
        request.rows = fieldNumber(p, index, -1);
        break;
    case 'x':
        request.magnification = clampTo(fieldNumber(p, index, settings.dotsPerMm / 4), 1, 10);
        request.moduleWidth = request.magnification;
        break;
    case 'd':
        // Up to the width of the largest label.
        request.magnification = clampTo(fieldNumber(p, index, 0), 0, 1000);
        break;
    case 'q':
        request.quality = fieldNumber(p, index, 0);
        break;
    case 't':
        request.type = letterOrNumber(p, index, 0);
        break;
    case 'k':
        request.start = fieldLetter(p, index, 'A');
        break;
    case 'l':
        request.stop = fieldLetter(p, index, 'A');
        break;
    default:
        break;
    }
}

} // namespace

BarcodeRequest zplBarcodeRequest(const Symbology* kind, const CommandFields& p,
                                 const ZplBarcodeSettings& settings, const char* data,
                                 int32_t count, char* orientation) {
    BarcodeRequest request = emptyRequest(kind);
    request.data = data;
    request.count = count;
    request.moduleWidth = settings.moduleWidth;
    request.wideWidth = static_cast<int32_t>(std::lround(settings.ratio * settings.moduleWidth));
    request.height = settings.barHeight;
    request.dotsPerMm = settings.dotsPerMm;
    // The line only where the command has a parameter for it; LOGMARS
    // always draws it and only asks where.
    const char* layout = kind->zplLayout;
    request.line = std::strchr(layout, 'f') != nullptr || std::strchr(layout, 'g') != nullptr;
    request.magnification = std::strchr(layout, 'x') != nullptr ? settings.dotsPerMm / 4 : 0;
    *orientation = 0;
    for (int32_t index = 0; layout[index] != '\0'; index++) {
        readParameter(layout[index], p, index, settings, request, orientation);
    }
    if (std::strcmp(kind->zplCommand, "BQ") == 0) {
        takeQrPrefix(request);
    }
    return request;
}
