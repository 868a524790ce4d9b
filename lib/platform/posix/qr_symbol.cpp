// QR symbols through libqrencode, loaded at the first use and kept.

#include "platform/qr_symbol.h"

#include <dlfcn.h>
#include <qrencode.h>

namespace {

using EncodeData = QRcode* (*)(int, const unsigned char*, int, QRecLevel);
using FreeSymbol = void (*)(QRcode*);

struct QrLibrary {
    EncodeData encode;
    FreeSymbol release;
};

// Null entries when the library or one of its entry points is missing.
QrLibrary loadLibrary() {
    QrLibrary library{nullptr, nullptr};
    void* handle = dlopen("libqrencode.so.4", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return library;
    }
    library.encode = reinterpret_cast<EncodeData>(dlsym(handle, "QRcode_encodeData"));
    library.release = reinterpret_cast<FreeSymbol>(dlsym(handle, "QRcode_free"));
    return library;
}

} // namespace

QrOutcome encodeQrSymbol(const char* data, int32_t count, QrLevel level, uint8_t* modules,
                         int32_t* width) {
    static const QrLibrary library = loadLibrary();
    if (library.encode == nullptr || library.release == nullptr) {
        return qrNoLibrary;
    }
    if (data == nullptr || count < 1) {
        return qrNotEncodable;
    }
    // Version 0: the smallest symbol that holds the data.
    QRcode* symbol = library.encode(count, reinterpret_cast<const unsigned char*>(data), 0,
                                    static_cast<QRecLevel>(level));
    if (symbol == nullptr || symbol->width < 1 || symbol->width > qrLargestWidth) {
        if (symbol != nullptr) {
            library.release(symbol);
        }
        return qrNotEncodable;
    }
    const int32_t side = symbol->width;
    // Bit 0 of each of the library's bytes is the module's colour.
    for (int32_t at = 0; at < side * side; at++) {
        modules[at] = static_cast<uint8_t>(symbol->data[at] & 1U);
    }
    *width = side;
    library.release(symbol);
    return qrEncoded;
}
