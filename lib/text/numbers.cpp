#include "text/numbers.h"

#include "text/bounded_text.h"
#include "text/bytes.h"
#include "text/char_class.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

void numberTemplate(char* buffer, int32_t n, int32_t decimals) {
    clearText(buffer, n);
    if (buffer == nullptr || n < 2) {
        return;
    }
    if (decimals > n - 3) {
        decimals = n - 3;
    }
    if (decimals < 0) {
        decimals = 0;
    }
    // Right-aligned "0" or "0." and the zeros, ending just before the NUL.
    int32_t position = n - 2 - (decimals > 0 ? decimals + 1 : 0);
    buffer[position] = '0';
    if (decimals > 0) {
        buffer[position + 1] = '.';
        fillBytes(buffer + position + 2, '0', decimals);
    }
}

void formatNumber(double value, char* target) {
    if (target == nullptr) {
        return;
    }
    // Wide enough for any double in fixed notation at the widths supported.
    char formatted[512];
    int width = rawLength(target);
    if (width > 400) {
        width = 400;
    }
    int decimals = decimalsOf(target);
    if (decimals > 64) {
        decimals = 64;
    }
    (void)std::snprintf(formatted, sizeof formatted, "%*.*f", width, decimals, value);
    copyText(formatted, target);
}

void formatInt(int32_t value, char* target) {
    formatNumber(value, target);
}

void formatUnsigned(uint32_t value, char* target) {
    formatNumber(value, target);
}

int32_t decimalsOf(const char* text) {
    int32_t length = textLength(text);
    for (int32_t i = length - 1; i > 0; --i) {
        if (text[i] == '.') {
            return length - 1 - i;
        }
    }
    return 0;
}

// Decimal form of n: a minus sign for negatives, no leading zeros or blanks.
static void decimalForm(int64_t n, char (&digits)[24]) {
    (void)std::snprintf(digits, sizeof digits, "%" PRId64, n);
}

void appendNumberWord(int64_t n, char* target) {
    char digits[24];
    decimalForm(n, digits);
    if (isBlankOrDot(target)) {
        appendText(digits, target);
    } else {
        appendWord(digits, target);
    }
}

void appendNumber(int64_t n, char* target) {
    char digits[24];
    decimalForm(n, digits);
    appendText(digits, target);
}

static const char* skipWhite(const char* text) {
    while (isWhite(static_cast<unsigned char>(*text))) {
        ++text;
    }
    return text;
}

// Saturates at the 32-bit limits instead of wrapping.
int32_t parseLong(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    text = skipWhite(text);
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    int64_t value = 0;
    for (; isDigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + (*text - '0');
        if (value > INT32_MAX + int64_t{1}) {
            value = INT32_MAX + int64_t{1};
        }
    }
    if (negative) {
        return static_cast<int32_t>(-value);
    }
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

static const char* skipDigits(const char* text) {
    while (isDigit(static_cast<unsigned char>(*text))) {
        ++text;
    }
    return text;
}

// Only the plain decimal form is read: no hexadecimal, "inf" or "nan". Once
// the text is known to start with that form, strtod reads exactly it, however
// many digits it has.
double parseReal(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    const char* start = skipWhite(text);
    const char* digits = start;
    if (*digits == '-' || *digits == '+') {
        ++digits;
    }
    const char* wholeEnd = skipDigits(digits);
    const bool hasDigits = wholeEnd != digits ||
                           (*wholeEnd == '.' && isDigit(static_cast<unsigned char>(wholeEnd[1])));
    if (!hasDigits) {
        return 0;
    }
    // "0x..." reads as the plain "0" in front of the "x".
    if (digits[0] == '0' && toLower(static_cast<unsigned char>(digits[1])) == 'x') {
        return 0;
    }
    return std::strtod(start, nullptr);
}
