#pragma once
// ZPL barcode fields: the ^B command's parameters, read as its row of the
// symbology table says, and ^BY's settings make the request.

#include "preview/barcode_symbology.h"
#include "preview/command_fields.h"

#include <cstdint>

// What a barcode field takes from the reader's state.
struct ZplBarcodeSettings {
    int32_t moduleWidth; // ^BY: dots of a module or narrow bar
    double ratio;        // ^BY: wide to narrow
    int32_t barHeight;   // ^BY: dots
    int32_t dotsPerMm;
};

// The request for the field data (count bytes) of a barcode command with
// parameters p; *orientation receives its orientation letter (0 when the
// command has none). QR data loses its mode prefix ("QA,"), which sets the
// error level.
BarcodeRequest zplBarcodeRequest(const Symbology* kind, const CommandFields& p,
                                 const ZplBarcodeSettings& settings, const char* data,
                                 int32_t count, char* orientation);
