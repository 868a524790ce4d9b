// Code 128 and GS1 DataBar: the preparations that read GS1 data (see
// barcode_options.h).

#include "preview/barcode_data.h"
#include "preview/barcode_options.h"

#include "text/message.h"

#include <zint.h>

namespace {

// Bytes of a start code (">9", ">:", ">;") at the start of the data: 2 or 0.
int32_t startCodeLength(const char* data, int32_t count) {
    return count >= 2 && data[0] == '>' && data[1] >= '9' && data[1] <= ';' ? 2 : 0;
}

bool startsWithFnc1(const char* data, int32_t count) {
    const int32_t at = startCodeLength(data, count);
    return count >= at + 2 && data[at] == '>' && data[at + 1] == '8';
}

bool configureGs1(const char* text, int32_t count, zint_symbol& symbol, char* data, int32_t* length,
                  char* reason) {
    bool parentheses = false;
    if (!gs1Data(text, count, data, length, &parentheses)) {
        composeMessage(reason, {"GS1 data without its application identifiers"});
        return false;
    }
    // Identifiers taken from the FNC1 pieces are not checked: the printer
    // does not check them either.
    symbol.input_mode = GS1_MODE | (parentheses ? GS1PARENS_MODE : GS1NOCHECK_MODE);
    return true;
}

// Mode U: 19 digits (cut, or padded with zeros on the right), the first two
// the identifier, then the modulo 10 check digit of the 17 after them.
bool configureCaseMode(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                       int32_t* length, char* reason) {
    if (!allDigits(request.data, request.count)) {
        composeMessage(reason, {"data not digits for UCC case mode"});
        return false;
    }
    char digits[20];
    for (int32_t at = 0; at < 19; at++) {
        digits[at] = at < request.count ? request.data[at] : '0';
    }
    digits[19] = gs1CheckDigit(digits + 2, 17);
    symbol.symbology = BARCODE_GS1_128;
    symbol.input_mode = GS1_MODE | GS1NOCHECK_MODE;
    data[0] = '[';
    data[1] = digits[0];
    data[2] = digits[1];
    data[3] = ']';
    for (int32_t at = 2; at < 20; at++) {
        data[at + 2] = digits[at];
    }
    data[22] = '\0';
    *length = 22;
    return true;
}

// Mode N: the invocation codes are read and left out; libzint chooses the
// subsets. Without any, the printer stays in subset B, and so does libzint.
bool configureInvocations(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                          int32_t* length, char* reason) {
    int32_t out = 0;
    bool invoked = false;
    for (int32_t at = 0; at < request.count && out < symbolDataCapacity - 1; at++) {
        const char c = request.data[at];
        if (c != '>' || at + 1 >= request.count) {
            data[out++] = c;
            continue;
        }
        const char code = request.data[++at];
        invoked = true;
        if (code == '0') {
            data[out++] = '>';
        } else if (code == '8') {
            composeMessage(reason, {"FNC1 (>8) inside Code 128 data"});
            return false;
        } else if (code < '5' || code > ';') {
            composeMessage(reason, {"Code 128 invocation code not drawn"});
            return false;
        }
    }
    data[out] = '\0';
    *length = out;
    symbol.symbology = invoked ? BARCODE_CODE128 : BARCODE_CODE128B;
    return true;
}

} // namespace

// ZPL modes: N (invocation codes), U (UCC case mode), A (automatic), D
// (GS1-128). EPL codes: 1 automatic (as 1A and 1C: libzint chooses the
// subsets), 1B subset B, 1E GS1-128, 0 the case mode. Data that starts with FNC1 is GS1-128 in any
// mode.
bool configureCode128(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                      int32_t* length, char* reason) {
    const char mode = request.kind->preset != 0 ? request.kind->preset : request.mode;
    if (mode == 'U') {
        return configureCaseMode(request, symbol, data, length, reason);
    }
    if (mode == 'D' || startsWithFnc1(request.data, request.count)) {
        symbol.symbology = BARCODE_GS1_128;
        const int32_t skip = startCodeLength(request.data, request.count);
        return configureGs1(request.data + skip, request.count - skip, symbol, data, length,
                            reason);
    }
    if (mode == 'A' || mode == 'C') {
        *length = copySymbolData(request.data, request.count, data);
        return true;
    }
    if (mode == 'B') {
        symbol.symbology = BARCODE_CODE128B;
        *length = copySymbolData(request.data, request.count, data);
        return true;
    }
    return configureInvocations(request, symbol, data, length, reason);
}

// ^BR's types: 1 omnidirectional, 2 truncated, 3 stacked, 4 stacked
// omnidirectional, 5 limited, 6 expanded (stacked when the segments per row
// are fewer than 22), 7 UPC-A, 8 UPC-E, 9 EAN-13, 10 EAN-8, 11 and 12 GS1-128
// (their composite part is not drawn).
bool configureDataBar(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                      int32_t* length, char* reason) {
    constexpr int32_t symbologies[] = {
        BARCODE_DBAR_OMN, BARCODE_DBAR_OMN, BARCODE_DBAR_OMN, BARCODE_DBAR_STK, BARCODE_DBAR_OMNSTK,
        BARCODE_DBAR_LTD, BARCODE_DBAR_EXP, BARCODE_UPCA,     BARCODE_UPCE,     BARCODE_EANX,
        BARCODE_EANX,     BARCODE_GS1_128,  BARCODE_GS1_128,
    };
    const int32_t type = request.type >= 1 && request.type <= 12 ? request.type : 1;
    symbol.symbology = symbologies[type];
    if (type >= 7 && type <= 10) {
        const int32_t digits = type == 7 ? 11 : (type == 9 ? 12 : 7);
        if (!allDigits(request.data, request.count)) {
            composeMessage(reason, {"data not digits for", request.kind->name});
            return false;
        }
        if (type == 8 && !upcEDigits(request.data, request.count, data, length)) {
            composeMessage(reason, {"data cannot be zero-suppressed to UPC-E"});
            return false;
        }
        if (type == 8) {
            return true;
        }
        *length = padDigits(request.data, request.count, digits, data);
        return true;
    }
    if (type == 6 || type >= 11) {
        if (type == 6 && request.columns >= 2 && request.columns < 22) {
            symbol.symbology = BARCODE_DBAR_EXPSTK;
            symbol.option_2 = request.columns / 2;
        }
        return configureGs1(request.data, request.count, symbol, data, length, reason);
    }
    *length = copySymbolData(request.data, request.count, data);
    return true;
}
