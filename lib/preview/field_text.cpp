#include "preview/field_text.h"

#include "text/char_class.h"

namespace {

// Bytes that follow a lead byte; -1 for a byte that cannot lead.
int32_t followersOf(unsigned char lead) {
    if (lead < 0x80) {
        return 0;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 1;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 2;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 3;
    }
    return -1;
}

// A well-formed sequence of 1 + followers bytes at text: no overlong form,
// no surrogate, nothing above U+10FFFF.
bool wellFormed(const unsigned char* text, int32_t followers, int32_t left) {
    if (followers < 1 || followers >= left) {
        return false;
    }
    for (int32_t at = 1; at <= followers; at++) {
        if ((text[at] & 0xC0U) != 0x80U) {
            return false;
        }
    }
    const unsigned char lead = text[0];
    const unsigned char next = text[1];
    if ((lead == 0xE0 && next < 0xA0) || (lead == 0xED && next >= 0xA0) ||
        (lead == 0xF0 && next < 0x90) || (lead == 0xF4 && next >= 0x90)) {
        return false;
    }
    return true;
}

bool put(const char* bytes, int32_t count, char* target, int32_t capacity, int32_t& length) {
    if (length + count >= capacity) {
        return false;
    }
    for (int32_t at = 0; at < count; at++) {
        target[length++] = bytes[at];
    }
    return true;
}

constexpr char replacement[] = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

int32_t decodeHexEscapes(char* data, int32_t count, char indicator) {
    int32_t out = 0;
    for (int32_t at = 0; at < count; at++) {
        if (data[at] == indicator && at + 2 < count) {
            const int32_t high = hexDigitValue(static_cast<unsigned char>(data[at + 1]));
            const int32_t low = hexDigitValue(static_cast<unsigned char>(data[at + 2]));
            if (high >= 0 && low >= 0) {
                data[out++] = static_cast<char>(high * 16 + low);
                at += 2;
                continue;
            }
        }
        data[out++] = data[at];
    }
    return out;
}

int32_t toUtf8(const char* data, int32_t count, bool utf8, char* target, int32_t capacity) {
    int32_t length = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (int32_t at = 0; at < count;) {
        const unsigned char c = bytes[at];
        bool fits = true;
        if (c < 0x80) {
            fits = put(data + at, 1, target, capacity, length);
            at++;
        } else if (!utf8) {
            const char pair[] = {static_cast<char>(0xC0U | (c >> 6U)),
                                 static_cast<char>(0x80U | (c & 0x3FU))};
            fits = put(pair, 2, target, capacity, length);
            at++;
        } else {
            const int32_t followers = followersOf(c);
            if (wellFormed(bytes + at, followers, count - at)) {
                fits = put(data + at, followers + 1, target, capacity, length);
                at += followers + 1;
            } else {
                fits = put(replacement, 3, target, capacity, length);
                at++;
            }
        }
        if (!fits) {
            break;
        }
    }
    if (capacity > 0) {
        target[length] = '\0';
    }
    return length;
}

int32_t utf8Characters(const char* text, int32_t count) {
    int32_t characters = 0;
    for (int32_t at = 0; at < count; at++) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0U) != 0x80U) {
            characters++;
        }
    }
    return characters;
}

uint32_t nextCodePoint(const char* text, int32_t count, int32_t* at) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text + *at);
    const int32_t followers = followersOf(bytes[0]);
    if (followers == 0) {
        (*at)++;
        return bytes[0];
    }
    if (!wellFormed(bytes, followers, count - *at)) {
        (*at)++;
        return 0xFFFD;
    }
    uint32_t code = bytes[0] & (0x7FU >> static_cast<uint32_t>(followers + 1));
    for (int32_t next = 1; next <= followers; next++) {
        code = (code << 6U) | (bytes[next] & 0x3FU);
    }
    *at += followers + 1;
    return code;
}
