// EAN-13: 95 modules of guard bars and 12 digit patterns; the first digit
// is carried by the mix of odd and even patterns on the left half.

#include "preview/barcode_row.h"

#include "text/message.h"

namespace {

// Left-hand odd patterns, seven modules each, bit 6 first; 1 is dark. The
// right-hand patterns are their complements, the left-hand even ones the
// right-hand patterns read backwards.
constexpr uint8_t oddPatterns[] = {
    0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B, // 0 to 9
};

// For each first digit, which of the six left digits use even patterns
// (bit 5 = the second digit of the number ... bit 0 = the seventh).
constexpr uint8_t evenParity[] = {
    0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A, // 0 to 9
};

constexpr int32_t digitsGiven = 12;
constexpr int32_t moduleCount = 95;

// The modules of the whole symbol, 1 dark, 0 light; guard modules marked 2.
struct Modules {
    uint8_t dark[moduleCount];
    int32_t count;
};

void put(Modules& modules, uint32_t pattern, int32_t bits, bool guard) {
    for (int32_t bit = bits - 1; bit >= 0; bit--) {
        const bool dark = ((pattern >> bit) & 1U) != 0;
        modules.dark[modules.count++] = static_cast<uint8_t>(dark ? (guard ? 2 : 1) : 0);
    }
}

uint32_t reversed7(uint32_t pattern) {
    uint32_t result = 0;
    for (int32_t bit = 0; bit < 7; bit++) {
        result = (result << 1U) | ((pattern >> bit) & 1U);
    }
    return result;
}

// Weights 1 and 3 in turn from the first digit; the check brings the sum to
// a multiple of 10: 400638133393 gives 1.
int32_t checkDigit(const char* digits) {
    int32_t sum = 0;
    for (int32_t at = 0; at < digitsGiven; at++) {
        sum += (digits[at] - '0') * (at % 2 == 0 ? 1 : 3);
    }
    return (10 - sum % 10) % 10;
}

} // namespace

bool encodeEan13(const char* data, int32_t count, int32_t moduleWidth, BarcodeRow& row,
                 char* message) {
    clearRow(row);
    char digits[digitsGiven + 2] = {};
    const int32_t used = count < digitsGiven ? count : digitsGiven;
    for (int32_t at = 0; at < digitsGiven; at++) {
        const int32_t from = at - (digitsGiven - used);
        digits[at] = from < 0 ? '0' : data[from];
        if (digits[at] < '0' || digits[at] > '9') {
            composeMessage(message, {"data not digits for EAN-13"});
            return false;
        }
    }
    digits[digitsGiven] = static_cast<char>('0' + checkDigit(digits));
    Modules modules{};
    const uint32_t parity = evenParity[digits[0] - '0'];
    put(modules, 0x5, 3, true);
    for (int32_t at = 1; at <= 6; at++) {
        const uint32_t odd = oddPatterns[digits[at] - '0'];
        const bool even = ((parity >> (6 - at)) & 1U) != 0;
        put(modules, even ? reversed7(odd ^ 0x7FU) : odd, 7, false);
    }
    put(modules, 0x0A, 5, true);
    for (int32_t at = 7; at <= 12; at++) {
        put(modules, oddPatterns[digits[at] - '0'] ^ 0x7FU, 7, false);
    }
    put(modules, 0x5, 3, true);
    // Runs of equal modules become widths; a run of guard bars is long.
    int32_t at = 0;
    while (at < moduleCount) {
        int32_t run = 1;
        while (at + run < moduleCount && modules.dark[at + run] == modules.dark[at]) {
            run++;
        }
        if (!appendBarWidth(row, run * moduleWidth)) {
            composeMessage(message, {"data too long for the picture"});
            return false;
        }
        if (modules.dark[at] == 2) {
            row.widths[row.count - 1] |= longBarBit;
        }
        at += run;
    }
    row.guardExtra = 5 * moduleWidth;
    appendShown(row, digits, digitsGiven + 1);
    return true;
}
