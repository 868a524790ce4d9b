#include "preview/barcode_symbology.h"

#include "preview/barcode_options.h"

#include <zint.h>

#include <cstring>

namespace {

// name, ZPL command, EPL code, libzint symbology, shape, guards, EPL preset,
// ZPL parameter letters (see barcode_symbology.h), preparation.
constexpr Symbology symbologies[] = {
    // Code 128: ZPL reads its mode from the command, EPL codes fix it.
    {"Code 128", "BC", nullptr, BARCODE_CODE128, shapeModules, guardsNone, 0, "ohfgem",
     configureCode128},
    {"Code 128", nullptr, "1", BARCODE_CODE128, shapeModules, guardsNone, 'A', "",
     configureCode128},
    {"Code 128", nullptr, "1A", BARCODE_CODE128, shapeModules, guardsNone, 'A', "",
     configureCode128},
    {"Code 128", nullptr, "1B", BARCODE_CODE128B, shapeModules, guardsNone, 'B', "",
     configureCode128},
    {"Code 128", nullptr, "1C", BARCODE_CODE128, shapeModules, guardsNone, 'C', "",
     configureCode128},
    {"GS1-128", nullptr, "1E", BARCODE_GS1_128, shapeModules, guardsNone, 'D', "",
     configureCode128},
    {"Code 128 UCC case", nullptr, "0", BARCODE_GS1_128, shapeModules, guardsNone, 'U', "",
     configureCode128},
    // Two bar widths, from ^BY's ratio or EPL's wide bar.
    {"Code 11", "B1", nullptr, BARCODE_CODE11, shapeTwoWidths, guardsNone, 0, "oehfg",
     configureCode11},
    {"Interleaved 2 of 5", "B2", "2", BARCODE_C25INTER, shapeTwoWidths, guardsNone, 0, "ohfge",
     configureCheckDigit},
    {"Interleaved 2 of 5", nullptr, "2C", BARCODE_C25INTER, shapeTwoWidths, guardsNone, 'Y', "",
     configureCheckDigit},
    {"Interleaved 2 of 5", nullptr, "2D", BARCODE_C25INTER, shapeTwoWidths, guardsNone, 'Y', "",
     configureCheckDigit},
    {"ITF-14", nullptr, "2U", BARCODE_ITF14, shapeTwoWidths, guardsNone, 0, "", configurePlain},
    {"Code 39", "B3", nullptr, BARCODE_CODE39, shapeTwoWidths, guardsNone, 0, "oehfg",
     configureCode39},
    {"Code 39", nullptr, "3", BARCODE_EXCODE39, shapeTwoWidths, guardsNone, 0, "",
     configureCheckDigit},
    {"Code 39", nullptr, "3C", BARCODE_EXCODE39, shapeTwoWidths, guardsNone, 'Y', "",
     configureCheckDigit},
    {"LOGMARS", "BL", nullptr, BARCODE_LOGMARS, shapeTwoWidths, guardsNone, 0, "ohg",
     configureCode39},
    {"Industrial 2 of 5", "BI", nullptr, BARCODE_C25IND, shapeTwoWidths, guardsNone, 0, "ohfg",
     configurePlain},
    // The reference gives Standard 2 of 5 the same bar-only encoding.
    {"Standard 2 of 5", "BJ", nullptr, BARCODE_C25IND, shapeTwoWidths, guardsNone, 0, "ohfg",
     configurePlain},
    {"Codabar", "BK", nullptr, BARCODE_CODABAR, shapeTwoWidths, guardsNone, 0, "oehfgkl",
     configureCodabar},
    {"Codabar", nullptr, "K", BARCODE_CODABAR, shapeTwoWidths, guardsNone, 0, "", configurePlain},
    {"MSI", "BM", nullptr, BARCODE_MSI_PLESSEY, shapeTwoWidths, guardsNone, 0, "oehfg-",
     configureMsi},
    {"MSI", nullptr, "M", BARCODE_MSI_PLESSEY, shapeTwoWidths, guardsNone, 'Y', "", configureMsi},
    {"Plessey", "BP", "L", BARCODE_PLESSEY, shapeTwoWidths, guardsNone, 0, "oehfg", configurePlain},
    // Whole modules of ^BY's width.
    {"Code 93", "BA", "9", BARCODE_CODE93, shapeModules, guardsNone, 0, "ohfge", configurePlain},
    {"EAN-13", "BE", "E30", BARCODE_EANX, shapeModules, guardsEan13, 0, "ohfg", configureEanUpc},
    {"EAN-13", nullptr, "E32", BARCODE_EANX, shapeModules, guardsEan13, '2', "", configureEanUpc},
    {"EAN-13", nullptr, "E35", BARCODE_EANX, shapeModules, guardsEan13, '5', "", configureEanUpc},
    {"EAN-8", "B8", "E80", BARCODE_EANX, shapeModules, guardsEan8, 0, "ohfg", configureEanUpc},
    {"EAN-8", nullptr, "E82", BARCODE_EANX, shapeModules, guardsEan8, '2', "", configureEanUpc},
    {"EAN-8", nullptr, "E85", BARCODE_EANX, shapeModules, guardsEan8, '5', "", configureEanUpc},
    {"UPC-A", "BU", "UA0", BARCODE_UPCA, shapeModules, guardsUpcA, 0, "ohfge", configureEanUpc},
    {"UPC-A", nullptr, "UA2", BARCODE_UPCA, shapeModules, guardsUpcA, '2', "", configureEanUpc},
    {"UPC-A", nullptr, "UA5", BARCODE_UPCA, shapeModules, guardsUpcA, '5', "", configureEanUpc},
    {"UPC-E", "B9", "UE0", BARCODE_UPCE, shapeModules, guardsUpcE, 0, "ohfge", configureEanUpc},
    {"UPC-E", nullptr, "UE2", BARCODE_UPCE, shapeModules, guardsUpcE, '2', "", configureEanUpc},
    {"UPC-E", nullptr, "UE5", BARCODE_UPCE, shapeModules, guardsUpcE, '5', "", configureEanUpc},
    {"UPC/EAN add-on", "BS", nullptr, BARCODE_EANX, shapeModules, guardsNone, 0, "ohfg",
     configureAddOn},
    {"GS1 DataBar", "BR", "R14", BARCODE_DBAR_OMN, shapeStacked, guardsNone, 0, "otx-hc",
     configureDataBar},
    // Postal codes: bars of two or more heights, as rows.
    {"POSTNET", "BZ", "P", BARCODE_POSTNET, shapeStacked, guardsNone, 0, "ohfgt", configurePostal},
    {"PLANET", nullptr, "PL", BARCODE_PLANET, shapeStacked, guardsNone, 0, "", configurePlain},
    {"Japanese postal code", nullptr, "J", BARCODE_JAPANPOST, shapeStacked, guardsNone, 0, "",
     configurePlain},
    // Two-dimensional; the EPL codes are the b command's letters.
    {"PDF417", "B7", "P", BARCODE_PDF417, shapeRows, guardsNone, 0, "ohscrt", configurePdf417},
    {"MicroPDF417", "BF", nullptr, BARCODE_MICROPDF417, shapeRows, guardsNone, 0, "ohm",
     configureMicroPdf417},
    {"QR", "BQ", "Q", BARCODE_QRCODE, shapeMatrix, guardsNone, 0, "otxs-", configureQr},
    {"Data Matrix", "BX", "D", BARCODE_DATAMATRIX, shapeMatrix, guardsNone, 0, "odqcr---",
     configureDataMatrix},
    {"Aztec", "B0", "A", BARCODE_AZTEC, shapeMatrix, guardsNone, 0, "ox-s---", configureAztec},
    {"Aztec", "BO", nullptr, BARCODE_AZTEC, shapeMatrix, guardsNone, 0, "ox-s---", configureAztec},
    {"MaxiCode", "BD", "M", BARCODE_MAXICODE, shapeHexagons, guardsNone, 0, "m--",
     configureMaxiCode},
};

bool isTwoDimensional(const Symbology& row) {
    return row.shape == shapeRows || row.shape == shapeMatrix || row.shape == shapeHexagons;
}

} // namespace

const Symbology* zplSymbology(const char* command) {
    for (const Symbology& row : symbologies) {
        if (row.zplCommand != nullptr && std::strncmp(row.zplCommand, command, 2) == 0) {
            return &row;
        }
    }
    return nullptr;
}

const Symbology* eplSymbology(const char* code, bool twoDimensional) {
    for (const Symbology& row : symbologies) {
        if (row.eplCode != nullptr && isTwoDimensional(row) == twoDimensional &&
            std::strcmp(row.eplCode, code) == 0) {
            return &row;
        }
    }
    return nullptr;
}

BarcodeRequest emptyRequest(const Symbology* kind) {
    BarcodeRequest request{};
    request.kind = kind;
    request.check = 'N';
    request.modeNumber = -1;
    request.security = -1;
    request.columns = -1;
    request.rows = -1;
    request.quality = -1;
    request.line = true;
    return request;
}
