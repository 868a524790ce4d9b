#pragma once
// Graphic data of the label languages decoded into bitmaps: rows of
// bytesPerRow bytes, the first byte's high bit the leftmost dot, 1 a black dot.
//
// ZPL's download data is hexadecimal, two digits a byte, with repeat letters
// before a digit (G..Y count 1..19, g..z count 20..400, added up: "hB" is 40
// "B"s, "MvB" 327), "," ending the row with zeros, "!" ending it with ones
// and ":" repeating the row above; or ":B64:" base64 or ":Z64:" base64 of
// zlib data, each followed by ":" and the CRC of the base64 text in four hex
// digits. "FO," in rows of 3 bytes gives F0 00 00.

#include "text/buffer_dynamic.h"

#include <cstdint>

struct GraphicBitmap {
    const uint8_t* bits; // not owned: rows x bytesPerRow bytes
    int32_t bytesPerRow;
    int32_t rows;
};

// The largest bitmap read or drawn, in bytes: 8.4 million dots, a whole
// 4 x 6 inch label at 12 dots per mm (2.2 million) but not quite one at 24
// dots per mm (8.9 million).
inline constexpr int32_t graphicByteCapacity = 1 << 20;

// Sets buffer to total zero bytes (1 to graphicByteCapacity); their start,
// or null when the buffer cannot hold them.
[[nodiscard]] uint8_t* zeroedBitmap(dwBufferDynamic& buffer, int32_t total);

// Decodes count bytes of ZPL download data into bitmap (total bytes in rows
// of bytesPerRow, zeroed). Data past total is not read; data short of it
// leaves the rest white. Null when decoded, else why not ("graphic data
// malformed", "graphic CRC does not match" ...).
[[nodiscard]] const char* decodeZplGraphicData(const char* data, int32_t count, int32_t bytesPerRow,
                                               uint8_t* bitmap, int32_t total);

// The CRC of ZPL's base64 graphic data: CRC-16 with polynomial 0x1021,
// starting from 0, high bit first ("123456789" gives 0x31C3).
uint16_t graphicCrc16(const char* text, int32_t count);

// The bitmap with each dot widened to across x high dots, into buffer;
// false when it would pass graphicByteCapacity or the buffer cannot hold it.
[[nodiscard]] bool magnifyGraphic(const GraphicBitmap& bitmap, int32_t across, int32_t high,
                                  dwBufferDynamic& buffer, GraphicBitmap* magnified);
