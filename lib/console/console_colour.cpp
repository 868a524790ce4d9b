#include "console/console_colour.h"

#include "platform/console_attribute.h"
#include "text/bounded_text.h"
#include "text/numbers.h"

namespace {

constexpr int32_t intensityBit = 8;

// ANSI foreground number to console attribute colour bits (1 blue, 2 green,
// 4 red).
int32_t attributeOf(int32_t foreground) {
    switch (foreground) {
    case 31:
        return 4; // red
    case 32:
        return 2; // green
    case 33:
        return 6; // yellow
    case 34:
        return 1; // blue
    case 35:
        return 5; // magenta
    case 36:
        return 3; // cyan
    case 37:
        return 7; // white
    default:
        return 0; // black, and every other number
    }
}

} // namespace

dwConsoleSupColor::dwConsoleSupColor() : colourOn(1) {}

dwConsoleSupColor::~dwConsoleSupColor() = default;

void dwConsoleSupColor::SetColour(int32_t foreground, int32_t background) {
    if (colourOn == 0) {
        return;
    }
    if (ansiMode != 0) {
        // ESC "[0;<foreground>;<background>m", for red on black ESC "[0;31;40m".
        char sequence[32];
        clearText(sequence);
        copyText("\x1b[0;", sequence);
        appendNumber(foreground, sequence);
        appendText(";", sequence);
        appendNumber(background, sequence);
        appendText("m", sequence);
        terminateText(sequence);
        Print(sequence);
        return;
    }
    int32_t attribute = attributeOf(foreground);
    if (attribute != 0) {
        attribute += intensityBit;
    }
    setConsoleTextAttribute(attribute);
}

void dwConsoleSupColor::PrintInColour(const char* text, int32_t foreground, int32_t lineMode,
                                      int32_t background) {
    if (text == nullptr) {
        return;
    }
    if (foreground != 0) {
        SetColour(foreground, background);
    }
    PrintText(text, lineMode);
    if (foreground != 0) {
        SetColour(colourWhite, backgroundBlack);
    }
}
