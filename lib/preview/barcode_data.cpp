#include "preview/barcode_data.h"

int32_t copySymbolData(const char* source, int32_t count, char* data) {
    int32_t kept = count < symbolDataCapacity - 1 ? count : symbolDataCapacity - 1;
    kept = kept < 0 ? 0 : kept;
    for (int32_t at = 0; at < kept; at++) {
        data[at] = source[at];
    }
    data[kept] = '\0';
    return kept;
}

bool allDigits(const char* text, int32_t count) {
    for (int32_t at = 0; at < count; at++) {
        if (text[at] < '0' || text[at] > '9') {
            return false;
        }
    }
    return true;
}

int32_t padDigits(const char* text, int32_t count, int32_t digits, char* data) {
    const int32_t used = count < digits ? count : digits;
    int32_t out = 0;
    while (out < digits - used) {
        data[out++] = '0';
    }
    for (int32_t at = 0; at < used; at++) {
        data[out++] = text[at];
    }
    data[out] = '\0';
    return out;
}

namespace {

bool zeros(const char* text, int32_t count) {
    for (int32_t at = 0; at < count; at++) {
        if (text[at] != '0') {
            return false;
        }
    }
    return true;
}

// Writes six digits in the order of positions (indexes into the UPC-A
// number system, manufacturer and product digits), then the last one.
void pick(const char* upcA, const int32_t (&positions)[5], char last, char* six) {
    for (int32_t at = 0; at < 5; at++) {
        six[at] = upcA[positions[at]];
    }
    six[5] = last;
}

} // namespace

// The suppression rules: the manufacturer number (digits 1-5) ending in
// 000, 100 or 200 keeps product digits 8-10 and ends with its third digit;
// ending in 00 keeps 9-10 and ends in 3; ending in 0 keeps 10 and ends in 4;
// else the product 0000x (x 5 to 9) keeps x as the last digit.
bool upcEDigits(const char* text, int32_t count, char* data, int32_t* length) {
    if (count <= 7) {
        *length = copySymbolData(text, count, data);
        return count >= 6;
    }
    if (count != 10 && count != 11) {
        return false;
    }
    char upcA[12];
    padDigits(text, count, 11, upcA);
    if (upcA[0] != '0' && upcA[0] != '1') {
        return false;
    }
    const char* maker = upcA + 1;
    const char* product = upcA + 6;
    data[0] = upcA[0];
    char* six = data + 1;
    if (maker[3] == '0' && maker[4] == '0' && maker[2] <= '2' && zeros(product, 2)) {
        pick(upcA, {1, 2, 8, 9, 10}, maker[2], six);
    } else if (maker[3] == '0' && maker[4] == '0' && zeros(product, 3)) {
        pick(upcA, {1, 2, 3, 9, 10}, '3', six);
    } else if (maker[4] == '0' && zeros(product, 4)) {
        pick(upcA, {1, 2, 3, 4, 10}, '4', six);
    } else if (zeros(product, 4) && product[4] >= '5') {
        pick(upcA, {1, 2, 3, 4, 5}, product[4], six);
    } else {
        return false;
    }
    data[7] = '\0';
    *length = 7;
    return true;
}

char gs1CheckDigit(const char* digits, int32_t count) {
    int32_t sum = 0;
    for (int32_t at = 0; at < count; at++) {
        // Weights 3, 1, 3, ... from the rightmost digit.
        sum += (digits[at] - '0') * ((count - at) % 2 == 1 ? 3 : 1);
    }
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

namespace {

// A piece of GS1 data from at to the next FNC1 (">8") into data at out, its
// first two characters in brackets; other invocation codes are left out
// and ">0" is a ">". The new out, or -1 when the piece does not fit or is
// shorter than two characters. *at moves past the piece.
int32_t gs1Piece(const char* text, int32_t count, int32_t* at, char* data, int32_t out) {
    const int32_t room = symbolDataCapacity - 3;
    data[out++] = '[';
    int32_t kept = 0;
    while (*at < count && out < room) {
        const char c = text[*at];
        if (c == '>' && *at + 1 < count) {
            const char code = text[*at + 1];
            if (code == '8') {
                break;
            }
            *at += 2;
            if (code != '0') {
                continue;
            }
        } else {
            (*at)++;
        }
        data[out++] = c;
        if (++kept == 2) {
            data[out++] = ']';
        }
    }
    return kept < 2 || out >= room ? -1 : out;
}

} // namespace

bool gs1Data(const char* text, int32_t count, char* data, int32_t* length, bool* parentheses) {
    int32_t out = 0;
    const int32_t room = symbolDataCapacity - 3;
    *parentheses = count > 0 && text[0] == '(';
    if (*parentheses) {
        for (int32_t at = 0; at < count && out < room; at++) {
            if (text[at] != ' ') {
                data[out++] = text[at];
            }
        }
        data[out] = '\0';
        *length = out;
        return true;
    }
    int32_t at = 0;
    while (at < count) {
        if (at + 1 < count && text[at] == '>' && text[at + 1] == '8') {
            at += 2;
            continue;
        }
        out = gs1Piece(text, count, &at, data, out);
        if (out < 0) {
            return false;
        }
    }
    data[out] = '\0';
    *length = out;
    return out > 0;
}
