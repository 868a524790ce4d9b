// The linear symbologies' preparations for libzint (see barcode_options.h).

#include "preview/barcode_options.h"

#include "preview/barcode_data.h"

#include "text/message.h"

#include <zint.h>

bool configurePlain(const BarcodeRequest& request, zint_symbol& /*symbol*/, char* data,
                    int32_t* length, char* /*reason*/) {
    *length = copySymbolData(request.data, request.count, data);
    return true;
}

// The printer's check letter: Y one check digit, N (its default) two.
bool configureCode11(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                     int32_t* length, char* reason) {
    symbol.option_2 = request.check == 'Y' ? 1 : 0;
    return configurePlain(request, symbol, data, length, reason);
}

bool configureCheckDigit(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                         int32_t* length, char* reason) {
    symbol.option_2 = request.check == 'Y' || request.kind->preset == 'Y' ? 1 : 0;
    return configurePlain(request, symbol, data, length, reason);
}

// libzint would take lower case letters as capitals; the printer's Code 39
// has none.
bool configureCode39(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                     int32_t* length, char* reason) {
    constexpr char characters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    for (int32_t at = 0; at < request.count; at++) {
        bool known = false;
        for (const char c : characters) {
            known = known || (c != '\0' && c == request.data[at]);
        }
        if (!known) {
            composeMessage(reason, {"data not in the Code 39 character set"});
            return false;
        }
    }
    return configureCheckDigit(request, symbol, data, length, reason);
}

// Start and stop characters A to D round the data, A when not given.
bool configureCodabar(const BarcodeRequest& request, zint_symbol& /*symbol*/, char* data,
                      int32_t* length, char* /*reason*/) {
    data[0] = request.start >= 'A' && request.start <= 'D' ? request.start : 'A';
    int32_t count = 1 + copySymbolData(request.data, request.count, data + 1);
    count = count < symbolDataCapacity - 1 ? count : symbolDataCapacity - 2;
    data[count++] = request.stop >= 'A' && request.stop <= 'D' ? request.stop : 'A';
    data[count] = '\0';
    *length = count;
    return true;
}

// The printer's letters: A none, B (its default) one modulo 10 digit, C two,
// D modulo 11 then modulo 10. libzint: 0 none, 1, 2, 4 alike.
bool configureMsi(const BarcodeRequest& request, zint_symbol& symbol, char* data, int32_t* length,
                  char* reason) {
    const char check = request.kind->preset == 'Y' ? 'B' : request.check;
    symbol.option_2 = check == 'A' ? 0 : (check == 'C' ? 2 : (check == 'D' ? 4 : 1));
    return configurePlain(request, symbol, data, length, reason);
}

// EAN-13, EAN-8, UPC-A and UPC-E: the digits the symbology carries before
// its check digit, which libzint computes as the printer does; fewer are
// padded with leading zeros, more are cut. An EPL add-on code takes its last
// two or five digits as the add-on.
bool configureEanUpc(const BarcodeRequest& request, zint_symbol& /*symbol*/, char* data,
                     int32_t* length, char* reason) {
    if (!allDigits(request.data, request.count)) {
        composeMessage(reason, {"data not digits for", request.kind->name});
        return false;
    }
    const int32_t addOn = request.kind->preset == '2' ? 2 : (request.kind->preset == '5' ? 5 : 0);
    const int32_t mainCount = request.count > addOn ? request.count - addOn : 0;
    int32_t count = 0;
    if (request.kind->guards == guardsUpcE) {
        if (!upcEDigits(request.data, mainCount, data, &count)) {
            composeMessage(reason, {"data cannot be zero-suppressed to UPC-E"});
            return false;
        }
    } else {
        const int32_t digits = request.kind->guards == guardsEan13  ? 12
                               : request.kind->guards == guardsEan8 ? 7
                                                                    : 11;
        count = padDigits(request.data, mainCount, digits, data);
    }
    if (addOn > 0) {
        data[count++] = '+';
        for (int32_t at = mainCount; at < request.count; at++) {
            data[count++] = request.data[at];
        }
    }
    data[count] = '\0';
    *length = count;
    return true;
}

// A two- or five-digit add-on on its own.
bool configureAddOn(const BarcodeRequest& request, zint_symbol& symbol, char* data, int32_t* length,
                    char* reason) {
    if (!allDigits(request.data, request.count) || request.count < 1 || request.count > 5) {
        composeMessage(reason, {"data not 2 or 5 digits for", request.kind->name});
        return false;
    }
    return configurePlain(request, symbol, data, length, reason);
}

// ^BZ's type: 0 POSTNET, 1 PLANET, 3 Intelligent Mail; 2 is reserved.
bool configurePostal(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                     int32_t* length, char* reason) {
    if (request.type == 1) {
        symbol.symbology = BARCODE_PLANET;
    } else if (request.type == 3) {
        symbol.symbology = BARCODE_USPS_IMAIL;
    } else if (request.type > 0) {
        composeMessage(reason, {"postal type", request.type, "not drawn"});
        return false;
    }
    return configurePlain(request, symbol, data, length, reason);
}
