#pragma once
// Each symbology's preparation for libzint: the command's parameters as the
// library's options, and the field data as the library takes it. All share
// the ConfigureSymbol signature, so that the symbology table picks among them.
//
//   ^BUN,,,,^FD01234567890 gives UPC-A with the data "01234567890"; libzint
//   computes the check digit as the printer does.

#include "preview/barcode_symbology.h"

bool configurePlain(const BarcodeRequest& request, zint_symbol& symbol, char* data, int32_t* length,
                    char* reason);
bool configureCode11(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                     int32_t* length, char* reason);
// Interleaved 2 of 5 and Code 39 (LOGMARS): 'Y' adds the check digit.
bool configureCheckDigit(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                         int32_t* length, char* reason);
// Code 39 in its own character set (capitals, digits, "-. $/+%").
bool configureCode39(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                     int32_t* length, char* reason);
bool configureCode128(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                      int32_t* length, char* reason);
bool configureEanUpc(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                     int32_t* length, char* reason);
bool configureAddOn(const BarcodeRequest& request, zint_symbol& symbol, char* data, int32_t* length,
                    char* reason);
bool configureCodabar(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                      int32_t* length, char* reason);
bool configureMsi(const BarcodeRequest& request, zint_symbol& symbol, char* data, int32_t* length,
                  char* reason);
bool configurePdf417(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                     int32_t* length, char* reason);
bool configureMicroPdf417(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                          int32_t* length, char* reason);
bool configureQr(const BarcodeRequest& request, zint_symbol& symbol, char* data, int32_t* length,
                 char* reason);
bool configureDataMatrix(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                         int32_t* length, char* reason);
bool configureAztec(const BarcodeRequest& request, zint_symbol& symbol, char* data, int32_t* length,
                    char* reason);
bool configureMaxiCode(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                       int32_t* length, char* reason);
bool configureDataBar(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                      int32_t* length, char* reason);
bool configurePostal(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                     int32_t* length, char* reason);
