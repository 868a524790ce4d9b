// Base64 encoding and a lenient decoder that skips what is not base64.

#include "text/base64.h"

#include "text/bounded_text.h"
#include "text/bytes.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/vocabulary.h"

namespace {

const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ" // 0 to 25
                        "abcdefghijklmnopqrstuvwxyz" // 26 to 51
                        "0123456789"                 // 52 to 61
                        "+/";                        // 62, 63
// The URL-safe form differs only in its last two characters.
const char urlSafeAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
const char padding = '=';
const int32_t lineWidth = 76;
const int notBase64 = -1;

// The 6-bit value of an alphabet character, or notBase64.
int sixBits(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return notBase64;
}

// Every from byte among the first count bytes becomes to; unlike the text
// primitives this does not stop at a NUL.
void replaceInBlock(char* text, uint32_t count, char from, char to) {
    for (uint32_t i = 0; i < count; ++i) {
        if (text[i] == from) {
            text[i] = to;
        }
    }
}

} // namespace

int64_t base64EncodedSize(uint32_t count, bool lineBreaks) {
    int64_t size = 4 * ((int64_t{count} + 2) / 3);
    if (lineBreaks) {
        size += 2 * (size / lineWidth);
    }
    return size;
}

void encodeBase64(const void* bytes, uint32_t count, bool lineBreaks, bool urlSafe, char* out) {
    const char* const letters = urlSafe ? urlSafeAlphabet : alphabet;
    const auto* in = static_cast<const unsigned char*>(bytes);
    int32_t lineLength = 0;
    for (uint32_t i = 0; i < count; i += 3) {
        const uint32_t left = count - i;
        const unsigned b0 = in[i];
        const unsigned b1 = left > 1 ? in[i + 1] : 0;
        const unsigned b2 = left > 2 ? in[i + 2] : 0;
        *out++ = letters[b0 >> 2];
        *out++ = letters[((b0 & 0x03) << 4) | (b1 >> 4)];
        *out++ = left > 1 ? letters[((b1 & 0x0f) << 2) | (b2 >> 6)] : padding;
        *out++ = left > 2 ? letters[b2 & 0x3f] : padding;
        lineLength += 4;
        if (lineBreaks && lineLength == lineWidth) {
            *out++ = '\r';
            *out++ = '\n';
            lineLength = 0;
        }
    }
}

dwBase64::dwBase64() : decoded(nullptr), decodedLength(0), encoded(nullptr), encodedLength(0) {
    clearText(message);
}

dwBase64::~dwBase64() {
    Clear();
}

void dwBase64::Clear() {
    releaseWiped(decoded, static_cast<int32_t>(decodedLength));
    releaseWiped(encoded, static_cast<int32_t>(encodedLength));
    decoded = nullptr;
    encoded = nullptr;
    decodedLength = 0;
    encodedLength = 0;
}

void dwBase64::NeedData() {
    composeMessage(message, {wordNeed, menuData});
}

char* dwBase64::CopyWithZero(const void* bytes, uint32_t count) {
    if (int64_t{count} + 1 > maxBlockSize) {
        notEnoughMemory(message);
        return nullptr;
    }
    char* block = newDwBuffer(static_cast<int32_t>(count + 1), message, dwZeroFilled, nullptr);
    if (!checkMemory(block, message)) {
        return nullptr;
    }
    moveBytes(bytes, block, static_cast<int32_t>(count));
    return block;
}

bool dwBase64::Encode(const void* bytes, uint32_t count, bool lineBreaks, bool urlSafe) {
    Clear();
    if (bytes == nullptr || count == 0) {
        NeedData();
        return false;
    }
    const int64_t size = base64EncodedSize(count, lineBreaks);
    if (size + 1 > maxBlockSize) {
        notEnoughMemory(message);
        return false;
    }
    decoded = reinterpret_cast<unsigned char*>(CopyWithZero(bytes, count));
    if (decoded == nullptr) {
        return false;
    }
    decodedLength = count;
    encoded = newDwBuffer(static_cast<int32_t>(size + 1), message, dwZeroFilled, nullptr);
    if (!checkMemory(encoded, message)) {
        Clear();
        return false;
    }

    encodeBase64(decoded, count, lineBreaks, urlSafe, encoded);
    encodedLength = static_cast<uint32_t>(size);
    return true;
}

bool dwBase64::Decode(const char* text, uint32_t count, bool spacesAsPlus, bool urlSafe) {
    Clear();
    if (text == nullptr || count == 0) {
        NeedData();
        return false;
    }
    encoded = CopyWithZero(text, count);
    if (encoded == nullptr) {
        return false;
    }
    encodedLength = count;
    if (spacesAsPlus) {
        replaceInBlock(encoded, count, ' ', '+');
    }
    if (urlSafe) {
        replaceInBlock(encoded, count, '_', '/');
        replaceInBlock(encoded, count, '-', '+');
    }

    int64_t valid = 0;
    for (uint32_t i = 0; i < count; ++i) {
        valid += sixBits(static_cast<unsigned char>(encoded[i])) != notBase64 ? 1 : 0;
    }
    // Three bytes per started group of four, and the zero byte.
    const int64_t size = 3 * ((valid + 3) / 4) + 1;
    decoded = reinterpret_cast<unsigned char*>(
        newDwBuffer(static_cast<int32_t>(size), message, dwZeroFilled, nullptr));
    if (!checkMemory(decoded, message)) {
        Clear();
        return false;
    }

    unsigned char* out = decoded;
    uint32_t group = 0; // the values of a group, 6 bits each, first in the top bits
    int inGroup = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const int value = sixBits(static_cast<unsigned char>(encoded[i]));
        if (value == notBase64) {
            continue;
        }
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++inGroup == 4) {
            *out++ = static_cast<unsigned char>(group >> 16);
            *out++ = static_cast<unsigned char>(group >> 8);
            *out++ = static_cast<unsigned char>(group);
            group = 0;
            inGroup = 0;
        }
    }
    // A last group of n characters gives n - 1 bytes; the missing values are 0.
    if (inGroup > 1) {
        group <<= 6 * (4 - inGroup);
        *out++ = static_cast<unsigned char>(group >> 16);
        if (inGroup > 2) {
            *out++ = static_cast<unsigned char>(group >> 8);
        }
    }
    decodedLength = static_cast<uint32_t>(out - decoded);
    return true;
}

void dwBase64::ReportForm(const void* form, uint32_t formLength, uint32_t* outLength) {
    if (outLength != nullptr) {
        *outLength = formLength;
    }
    if (form == nullptr) {
        composeMessage(message, {phraseNoDataFound});
    }
}

const char* dwBase64::Encoded(uint32_t* outLength) {
    ReportForm(encoded, encodedLength, outLength);
    return encoded;
}

const unsigned char* dwBase64::Decoded(uint32_t* outLength) {
    ReportForm(decoded, decodedLength, outLength);
    return decoded;
}
