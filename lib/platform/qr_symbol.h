#pragma once
// QR symbols from the system's QR library, loaded when first needed.
//
// The POSIX side loads libqrencode (Debian's libqrencode4) while the program
// runs, so that a statically linked program needs no library to start and a
// machine without it only loses the QR pictures. The Windows build has no QR
// library and always answers qrNoLibrary.

#include <cstdint>

// The largest symbol (version 40) is 177 modules wide.
inline constexpr int32_t qrLargestWidth = 177;
inline constexpr int32_t qrModuleCapacity = qrLargestWidth * qrLargestWidth;

enum QrOutcome : uint32_t {
    qrEncoded = 0,
    qrNoLibrary = 1,    // the library is not there, or lacks an entry point
    qrNotEncodable = 2, // the data does not fit any symbol at that level
};

// Error-correction levels in the library's order: L, M, Q, H.
enum QrLevel : uint32_t { qrLevelL = 0, qrLevelM = 1, qrLevelQ = 2, qrLevelH = 3 };

// Encodes count bytes of data in byte mode as the smallest symbol at level. On qrEncoded, *width is
// the symbol's width in modules and modules[row * width + column] is 1 for a
// dark module, 0 for a light one; modules holds qrModuleCapacity bytes.
[[nodiscard]] QrOutcome encodeQrSymbol(const char* data, int32_t count, QrLevel level,
                                       uint8_t* modules, int32_t* width);
