#include "platform/console_attribute.h"

#include "platform/terminal.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr char escape = '\x1b';
constexpr int32_t resetAttribute = 15;

// Attribute colour bits (1 blue, 2 green, 4 red) to the ANSI colour index
// (1 red, 2 green, 4 blue).
int32_t ansiColourIndex(int32_t bits) {
    return ((bits & 4) != 0 ? 1 : 0) | ((bits & 2) != 0 ? 2 : 0) | ((bits & 1) != 0 ? 4 : 0);
}

// One or two decimal digits or three for the bright backgrounds (100-107).
int32_t putNumber(int32_t value, char* target) {
    char digits[4];
    int32_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 4);
    for (int32_t i = 0; i < count; i++) {
        target[i] = digits[count - 1 - i];
    }
    return count;
}

bool colourShown() {
    const char* noColour = std::getenv("NO_COLOR");
    if (noColour != nullptr && noColour[0] != '\0') {
        return false;
    }
    return isTerminal(standardOutputHandle);
}

} // namespace

int32_t composeAttributeSequence(int32_t attribute, char* target) {
    int32_t length = 0;
    target[length++] = escape;
    target[length++] = '[';
    target[length++] = '0';
    if ((attribute & 0xFF) != resetAttribute) {
        int32_t foreground = attribute & 0x0F;
        int32_t background = (attribute >> 4) & 0x0F;
        target[length++] = ';';
        length += putNumber(((foreground & 8) != 0 ? 90 : 30) + ansiColourIndex(foreground),
                            target + length);
        if (background != 0) {
            target[length++] = ';';
            length += putNumber(((background & 8) != 0 ? 100 : 40) + ansiColourIndex(background),
                                target + length);
        }
    }
    target[length++] = 'm';
    target[length] = '\0';
    return length;
}

void setConsoleTextAttribute(int32_t attribute) {
    if (!colourShown()) {
        return;
    }
    char sequence[attributeSequenceSize];
    composeAttributeSequence(attribute, sequence);
    std::fputs(sequence, stdout);
    std::fflush(stdout);
}
