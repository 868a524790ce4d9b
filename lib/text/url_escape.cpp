// Percent encoding for label text in a URL path, and its decoders.

#include "text/url_escape.h"

#include "text/bounded_text.h"
#include "text/bytes.h"
#include "text/char_class.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/vocabulary.h"

namespace {

const char hexDigits[] = "0123456789abcdef";
const unsigned char slashCode = 0xee;
const unsigned char backslashCode = 0xef;

// Bytes written as themselves whatever the mode: letters, digits, "_", "-".
bool passesUnchanged(unsigned char c) {
    return isLetter(c) || isDigit(c) || c == '_' || c == '-';
}

// The byte that "%" and the two characters at text stand for: the value of
// their leading hex digits ("%4g" is 0x04, "%g4" is 0), with the codes for
// slash and backslash turned back.
unsigned char percentByte(const unsigned char* text) {
    int value = 0;
    for (int i = 0; i < 2 && hexDigitValue(text[i]) >= 0; ++i) {
        value = value * 16 + hexDigitValue(text[i]);
    }
    if (value == slashCode) {
        return '/';
    }
    if (value == backslashCode) {
        return '\\';
    }
    return static_cast<unsigned char>(value);
}

// The decoder behind unescape and splitPath. Every step first checks the
// room left, so the output is never written past capacity.
bool decode(const char* escaped, char* output, int32_t* capacity, bool splitSegments) {
    if (output == nullptr || capacity == nullptr || *capacity < 0) {
        return false;
    }
    const int32_t room = *capacity;
    zeroBytes(output, room);
    if (escaped == nullptr) {
        return false;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(escaped);
    int32_t written = 0;
    for (int32_t i = 0; text[i] != 0; ++i) {
        if (written >= room) {
            return false;
        }
        unsigned char c = text[i];
        if (splitSegments && (c == '/' || c == '?')) {
            c = 0;
        } else if (c == '+') {
            c = ' ';
        } else if (c == slashCode) {
            c = '/';
        } else if (c == backslashCode) {
            c = '\\';
        } else if (c == '%') {
            if (text[i + 1] == 0 || text[i + 2] == 0) {
                return false;
            }
            c = percentByte(text + i + 1);
            i += 2;
        }
        output[written++] = static_cast<char>(c);
    }
    *capacity = written;
    return true;
}

} // namespace

char* escape(const void* input, int32_t count, int32_t* outLength, char* messageArea,
             bool encodeSpaces) {
    if (input == nullptr || outLength == nullptr) {
        nullData(messageArea);
        return nullptr;
    }
    if (count < 1) {
        composeMessage(messageArea, {wordEscape, count, wordSize, wordFailure});
        return nullptr;
    }
    // 3 * count + 1 must stay a 32-bit size; past that it is out of memory.
    const int64_t size = 3 * int64_t{count} + 1;
    if (size > maxBlockSize) {
        (void)checkMemory(nullptr, messageArea);
        return nullptr;
    }
    char* result = newDwCopy(nullptr, static_cast<int32_t>(size), messageArea, nullptr);
    if (!checkMemory(result, messageArea)) {
        return nullptr;
    }
    const auto* bytes = static_cast<const unsigned char*>(input);
    int32_t written = 0;
    for (int32_t i = 0; i < count; ++i) {
        const unsigned char c = bytes[i];
        if (passesUnchanged(c) || (c == ' ' && !encodeSpaces)) {
            result[written++] = static_cast<char>(c);
            continue;
        }
        const unsigned char code = c == '/' ? slashCode : c == '\\' ? backslashCode : c;
        result[written++] = '%';
        result[written++] = hexDigits[code >> 4];
        result[written++] = hexDigits[code & 0x0f];
    }
    *outLength = written;
    return result;
}

bool unescape(const char* escaped, char* output, int32_t* capacity) {
    return decode(escaped, output, capacity, false);
}

bool splitPath(const char* escaped, char* output, int32_t* capacity) {
    return decode(escaped, output, capacity, true);
}
