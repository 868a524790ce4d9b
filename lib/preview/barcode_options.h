#pragma once
// Each symbology's preparation for libzint: the command's parameters as the
// library's options, and the field data as the library takes it. All share
// the ConfigureSymbol signature, so that the symbology table picks among them.
//
//   ^BUN,,,,^FD01234567890 gives UPC-A with the data "01234567890"; libzint
//   computes the check digit as the printer does.

#include "preview/barcode_symbology.h"

ConfigureSymbol configurePlain;
ConfigureSymbol configureCode11;
// Interleaved 2 of 5 and Code 39 (LOGMARS): 'Y' adds the check digit.
ConfigureSymbol configureCheckDigit;
// Code 39 in its own character set (capitals, digits, "-. $/+%").
ConfigureSymbol configureCode39;
ConfigureSymbol configureCode128;
ConfigureSymbol configureEanUpc;
ConfigureSymbol configureAddOn;
ConfigureSymbol configureCodabar;
ConfigureSymbol configureMsi;
ConfigureSymbol configurePdf417;
ConfigureSymbol configureMicroPdf417;
ConfigureSymbol configureQr;
ConfigureSymbol configureDataMatrix;
ConfigureSymbol configureAztec;
ConfigureSymbol configureMaxiCode;
ConfigureSymbol configureDataBar;
ConfigureSymbol configurePostal;
