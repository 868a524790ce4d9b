// The Windows build carries no QR library: every QR symbol is left undrawn
// and reported as such by the caller.

#include "platform/qr_symbol.h"

QrOutcome encodeQrSymbol(const char* /*data*/, int32_t /*count*/, QrLevel /*level*/,
                         uint8_t* /*modules*/, int32_t* /*width*/) {
    return qrNoLibrary;
}
