// Code 39: nine elements per character, three of them wide, and a narrow gap
// between characters.

#include "preview/barcode_row.h"

#include "text/message.h"

#include <cmath>

namespace {

// The 43 characters in check-value order, then the start and stop "*".
constexpr char characters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";

// Wide elements of each character, nine bits from the first bar (bit 8)
// to the last bar (bit 0): bar, space, bar, space, ... bar.
constexpr uint16_t wideElements[] = {
    0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025, // 0 to 7
    0x124, 0x064, 0x109, 0x049, 0x148, 0x019, 0x118, 0x058, // 8 to F
    0x00D, 0x10C, 0x04C, 0x01C, 0x103, 0x043, 0x142, 0x013, // G to N
    0x112, 0x052, 0x007, 0x106, 0x046, 0x016, 0x181, 0x0C1, // O to V
    0x1C0, 0x091, 0x190, 0x0D0, 0x085, 0x184, 0x0C4, 0x0A8, // W to $
    0x0A2, 0x08A, 0x02A, 0x094,                             // / + % *
};

constexpr int32_t checkModulus = 43;
constexpr int32_t startStop = 43; // "*"

int32_t characterIndex(char c) {
    for (int32_t index = 0; index < checkModulus; index++) {
        if (characters[index] == c) {
            return index;
        }
    }
    return -1;
}

bool addCharacter(int32_t index, int32_t narrow, int32_t wide, bool gapAfter, BarcodeRow& row) {
    for (int32_t bit = 8; bit >= 0; bit--) {
        const bool isWide = ((wideElements[index] >> bit) & 1U) != 0;
        if (!appendBarWidth(row, isWide ? wide : narrow)) {
            return false;
        }
    }
    return !gapAfter || appendBarWidth(row, narrow);
}

} // namespace

bool encodeCode39(const char* data, int32_t count, bool checkCharacter, int32_t moduleWidth,
                  double ratio, BarcodeRow& row, char* message) {
    clearRow(row);
    const int32_t narrow = moduleWidth;
    const auto wide = static_cast<int32_t>(std::lround(ratio * moduleWidth));
    bool fits = addCharacter(startStop, narrow, wide, true, row);
    int32_t sum = 0;
    for (int32_t at = 0; at < count && fits; at++) {
        const int32_t index = characterIndex(data[at]);
        if (index < 0) {
            composeMessage(message, {"data not in the Code 39 character set"});
            return false;
        }
        sum += index;
        fits = addCharacter(index, narrow, wide, true, row);
    }
    if (checkCharacter && fits) {
        fits = addCharacter(sum % checkModulus, narrow, wide, true, row);
    }
    fits = fits && addCharacter(startStop, narrow, wide, false, row);
    if (!fits) {
        composeMessage(message, {"data too long for the picture"});
        return false;
    }
    appendShown(row, "*", 1);
    appendShown(row, data, count);
    appendShown(row, "*", 1);
    return true;
}
