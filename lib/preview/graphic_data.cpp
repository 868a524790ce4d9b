#include "preview/graphic_data.h"

#include "preview/graphic_inflate.h"
#include "text/base64.h"
#include "text/char_class.h"

#include <cstring>

namespace {

constexpr int32_t crcDigits = 4;

// Nibble position at: its byte is at / 2, the high half first.
void putNibble(uint8_t* bitmap, int64_t at, int32_t value) {
    const int32_t shift = at % 2 == 0 ? 4 : 0;
    uint8_t& byte = bitmap[at / 2];
    byte = static_cast<uint8_t>((byte & ~(0xF << shift)) | (value << shift));
}

int32_t nibbleAt(const uint8_t* bitmap, int64_t at) {
    return at % 2 == 0 ? bitmap[at / 2] >> 4 : bitmap[at / 2] & 0xF;
}

// The repeat count of a letter, or 0 for another byte.
int32_t repeatOf(char c) {
    if (c >= 'G' && c <= 'Y') {
        return c - 'G' + 1;
    }
    if (c >= 'g' && c <= 'z') {
        return (c - 'g' + 1) * 20;
    }
    return 0;
}

const char* decodeHex(const char* data, int32_t count, int32_t bytesPerRow, uint8_t* bitmap,
                      int32_t total) {
    const int64_t nibbles = static_cast<int64_t>(total) * 2;
    const int64_t rowNibbles = static_cast<int64_t>(bytesPerRow) * 2;
    int64_t at = 0;
    int32_t repeat = 0;
    for (int32_t index = 0; index < count && at < nibbles; index++) {
        const char c = data[index];
        const int32_t value = hexDigitValue(static_cast<unsigned char>(c));
        if (isWhite(static_cast<unsigned char>(c))) {
            continue;
        }
        if (repeatOf(c) > 0) {
            repeat += repeatOf(c);
            continue;
        }
        if (value >= 0) {
            for (int32_t n = repeat > 0 ? repeat : 1; n > 0 && at < nibbles; n--) {
                putNibble(bitmap, at++, value);
            }
            repeat = 0;
            continue;
        }
        // The rest of the row: white, black, or as the row above (white
        // in the first row).
        const int64_t rowEnd = (at / rowNibbles + 1) * rowNibbles;
        if (repeat > 0 || (c != ',' && c != '!' && c != ':')) {
            return "graphic data malformed";
        }
        for (; at < rowEnd && at < nibbles; at++) {
            const int32_t above = at >= rowNibbles ? nibbleAt(bitmap, at - rowNibbles) : 0;
            putNibble(bitmap, at, c == '!' ? 0xF : (c == ':' ? above : 0));
        }
    }
    return repeat > 0 ? "graphic data malformed" : nullptr;
}

// ":B64:text:crc" or ":Z64:text:crc", the header already matched.
const char* decodeBase64Form(const char* data, int32_t count, bool zlib, uint8_t* bitmap,
                             int32_t total) {
    while (count > 0 && isWhite(static_cast<unsigned char>(data[count - 1]))) {
        count--;
    }
    const int32_t textStart = 5;
    const int32_t crcStart = count - crcDigits;
    if (crcStart - 1 < textStart || data[crcStart - 1] != ':') {
        return "graphic CRC missing";
    }
    int32_t crc = 0;
    for (int32_t at = crcStart; at < count; at++) {
        const int32_t digit = hexDigitValue(static_cast<unsigned char>(data[at]));
        if (digit < 0) {
            return "graphic CRC missing";
        }
        crc = crc * 16 + digit;
    }
    const int32_t textCount = crcStart - 1 - textStart;
    if (graphicCrc16(data + textStart, textCount) != crc) {
        return "graphic CRC does not match";
    }
    dwBase64 base64;
    uint32_t length = 0;
    const unsigned char* bytes = nullptr;
    if (textCount > 0 && base64.Decode(data + textStart, static_cast<uint32_t>(textCount),
                                       base64SpacesSkipped, base64Standard)) {
        bytes = base64.Decoded(&length);
    }
    if (bytes == nullptr) {
        return "graphic data malformed";
    }
    if (zlib) {
        return inflateGraphic(bytes, length, bitmap, static_cast<uint32_t>(total))
                   ? nullptr
                   : "compressed graphic data damaged";
    }
    std::memcpy(bitmap, bytes, length < static_cast<uint32_t>(total) ? length : total);
    return nullptr;
}

} // namespace

uint8_t* zeroedBitmap(dwBufferDynamic& buffer, int32_t total) {
    static const uint8_t zeros[4096] = {};
    buffer.Reset(false);
    for (int32_t left = total; left > 0; left -= static_cast<int32_t>(sizeof zeros)) {
        const uint32_t part = left < 4096 ? static_cast<uint32_t>(left) : 4096U;
        if (!buffer.Add(zeros, part, nullptr, nullptr)) {
            return nullptr;
        }
    }
    return reinterpret_cast<uint8_t*>(buffer.Contents(nullptr));
}

const char* decodeZplGraphicData(const char* data, int32_t count, int32_t bytesPerRow,
                                 uint8_t* bitmap, int32_t total) {
    while (count > 0 && isWhite(static_cast<unsigned char>(data[0]))) {
        data++;
        count--;
    }
    if (count >= 5 &&
        (std::strncmp(data, ":B64:", 5) == 0 || std::strncmp(data, ":Z64:", 5) == 0)) {
        return decodeBase64Form(data, count, data[1] == 'Z', bitmap, total);
    }
    return decodeHex(data, count, bytesPerRow, bitmap, total);
}

uint16_t graphicCrc16(const char* text, int32_t count) {
    uint32_t crc = 0;
    for (int32_t at = 0; at < count; at++) {
        crc ^= static_cast<uint32_t>(static_cast<unsigned char>(text[at])) << 8;
        for (int32_t bit = 0; bit < 8; bit++) {
            crc = (crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1;
        }
    }
    return static_cast<uint16_t>(crc & 0xFFFF);
}

bool magnifyGraphic(const GraphicBitmap& bitmap, int32_t across, int32_t high,
                    dwBufferDynamic& buffer, GraphicBitmap* magnified) {
    const int64_t width = static_cast<int64_t>(bitmap.bytesPerRow) * 8 * across;
    const int64_t bytesPerRow = (width + 7) / 8;
    const int64_t total = bytesPerRow * bitmap.rows * high;
    if (total < 1 || total > graphicByteCapacity) {
        return false;
    }
    uint8_t* out = zeroedBitmap(buffer, static_cast<int32_t>(total));
    if (out == nullptr) {
        return false;
    }
    for (int32_t row = 0; row < bitmap.rows; row++) {
        const uint8_t* source = bitmap.bits + static_cast<int64_t>(row) * bitmap.bytesPerRow;
        uint8_t* first = out + static_cast<int64_t>(row) * high * bytesPerRow;
        for (int64_t dot = 0; dot < width; dot++) {
            const int64_t from = dot / across;
            if ((source[from / 8] & (0x80 >> (from % 8))) != 0) {
                first[dot / 8] = static_cast<uint8_t>(first[dot / 8] | (0x80 >> (dot % 8)));
            }
        }
        for (int32_t copy = 1; copy < high; copy++) {
            std::memcpy(first + copy * bytesPerRow, first, static_cast<size_t>(bytesPerRow));
        }
    }
    *magnified = GraphicBitmap{out, static_cast<int32_t>(bytesPerRow), bitmap.rows * high};
    return true;
}
