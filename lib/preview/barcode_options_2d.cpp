// The two-dimensional symbologies' preparations for libzint (see
// barcode_options.h).

#include "preview/barcode_data.h"
#include "preview/barcode_options.h"

#include "text/message.h"

#include <zint.h>

namespace {

// Data Matrix ECC 200 sizes as rows x columns, in libzint's order of its
// size option (1 to 30).
struct MatrixSize {
    int32_t rows;
    int32_t columns;
};
constexpr MatrixSize dataMatrixSizes[] = {
    {10, 10}, {12, 12}, {14, 14},   {16, 16},   {18, 18},   {20, 20},   // 1-6
    {22, 22}, {24, 24}, {26, 26},   {32, 32},   {36, 36},   {40, 40},   // 7-12
    {44, 44}, {48, 48}, {52, 52},   {64, 64},   {72, 72},   {80, 80},   // 13-18
    {88, 88}, {96, 96}, {104, 104}, {120, 120}, {132, 132}, {144, 144}, // 19-24
    {8, 18},  {8, 32},  {12, 26},   {12, 36},   {16, 36},   {16, 48},   // 25-30
};

int32_t dataMatrixSize(int32_t rows, int32_t columns) {
    if (rows < 1 && columns < 1) {
        return 0;
    }
    // One of the two given: a square of that size.
    const int32_t wantRows = rows > 0 ? rows : columns;
    const int32_t wantColumns = columns > 0 ? columns : rows;
    for (int32_t at = 0;
         at < static_cast<int32_t>(sizeof dataMatrixSizes / sizeof dataMatrixSizes[0]); at++) {
        if (dataMatrixSizes[at].rows == wantRows && dataMatrixSizes[at].columns == wantColumns) {
            return at + 1;
        }
    }
    return 0;
}

// Error levels as letters (H, Q, M, L) or libzint's 1 to 4.
int32_t qrLevel(int32_t letter) {
    switch (letter) {
    case 'L':
        return 1;
    case 'M':
        return 2;
    case 'H':
        return 4;
    default:
        return 3;
    }
}

} // namespace

// Security level 0 (the printer's default: error detection only) to 8;
// columns 1 to 30 and rows 3 to 90 when given; type Y: truncated.
bool configurePdf417(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                     int32_t* length, char* reason) {
    symbol.option_1 = request.security >= 0 && request.security <= 8 ? request.security : 0;
    symbol.option_2 = request.columns >= 1 && request.columns <= 30 ? request.columns : 0;
    symbol.option_3 = request.rows >= 3 && request.rows <= 90 ? request.rows : 0;
    if (request.type == 'Y') {
        symbol.symbology = BARCODE_PDF417COMP;
    }
    return configurePlain(request, symbol, data, length, reason);
}

// ^BF's mode (0 to 33) picks a row of the reference's table of columns,
// rows and error correction; here it picks the columns of that row (modes
// 0-5 one column, 6-12 two, 13-22 three, 23-33 four) and libzint the rows.
bool configureMicroPdf417(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                          int32_t* length, char* reason) {
    const int32_t mode =
        request.modeNumber >= 0 && request.modeNumber <= 33 ? request.modeNumber : 0;
    symbol.option_2 = mode <= 5 ? 1 : (mode <= 12 ? 2 : (mode <= 22 ? 3 : 4));
    return configurePlain(request, symbol, data, length, reason);
}

// Model 2 (the printer's default; model 1 is not drawn), error level in
// security, the data in byte mode.
bool configureQr(const BarcodeRequest& request, zint_symbol& symbol, char* data, int32_t* length,
                 char* reason) {
    if (request.type == 1) {
        composeMessage(reason, {"QR model 1"});
        return false;
    }
    symbol.option_1 = qrLevel(request.security);
    return configurePlain(request, symbol, data, length, reason);
}

// Quality 200 only (ECC 000 to 140 are not drawn; the printer's default
// is 0); rows and columns, when given, fix the size.
bool configureDataMatrix(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                         int32_t* length, char* reason) {
    if (request.quality != 200) {
        composeMessage(reason, {"Data Matrix quality", request.quality < 0 ? 0 : request.quality,
                                "(ECC 200 only)"});
        return false;
    }
    symbol.option_2 = dataMatrixSize(request.rows, request.columns);
    symbol.option_3 = DM_SQUARE;
    return configurePlain(request, symbol, data, length, reason);
}

// The error control and size: 0 default, 1-99 error correction percent,
// 101-104 compact layers, 201-232 full-range layers, 300 a rune.
bool configureAztec(const BarcodeRequest& request, zint_symbol& symbol, char* data, int32_t* length,
                    char* reason) {
    const int32_t d = request.security;
    if (d >= 1 && d <= 99) {
        symbol.option_1 = d <= 10 ? 1 : (d <= 23 ? 2 : (d <= 36 ? 3 : 4));
    } else if (d >= 101 && d <= 104) {
        symbol.option_2 = d - 100;
    } else if (d >= 201 && d <= 232) {
        symbol.option_2 = d - 200 + 4;
    } else if (d == 300) {
        symbol.symbology = BARCODE_AZRUNE;
    }
    return configurePlain(request, symbol, data, length, reason);
}

// Modes 2 to 6 (2 when not given). In modes 2 and 3 the data starts with
// the high-priority message: class of service (3 digits), country (3
// digits) and postal code (9 digits in mode 2, 6 characters in mode 3);
// libzint takes them as postal code, country, class.
bool configureMaxiCode(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                       int32_t* length, char* reason) {
    const int32_t mode = request.mode >= '2' && request.mode <= '6' ? request.mode - '0' : 2;
    symbol.option_1 = mode;
    if (mode > 3) {
        return configurePlain(request, symbol, data, length, reason);
    }
    const int32_t postal = mode == 2 ? 9 : 6;
    const int32_t primary = 6 + postal;
    if (request.count < primary) {
        composeMessage(reason, {"MaxiCode mode", mode, "data without its", primary,
                                "characters of class, country and postal code"});
        return false;
    }
    int32_t out = 0;
    for (int32_t at = 6; at < primary; at++) {
        symbol.primary[out++] = request.data[at];
    }
    for (int32_t at = 3; at < 6; at++) {
        symbol.primary[out++] = request.data[at];
    }
    for (int32_t at = 0; at < 3; at++) {
        symbol.primary[out++] = request.data[at];
    }
    symbol.primary[out] = '\0';
    *length = copySymbolData(request.data + primary, request.count - primary, data);
    return true;
}
