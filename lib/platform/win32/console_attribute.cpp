// Console colours through the console's own text attributes, which take the
// attribute bits as they stand. Only a console is coloured: to a file or a
// pipe nothing but the text goes out.

#include "platform/console_attribute.h"

#include <cstdio>
#include <windows.h>

namespace {

constexpr int32_t resetAttribute = 15;

// The console's attributes before the first colour: what 15 returns to, so
// a console with a light background stays readable.
WORD originalAttributes = 0;
bool originalKnown = false;

HANDLE consoleOutput() {
    if (!consoleColourWanted()) {
        return nullptr;
    }
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (output == INVALID_HANDLE_VALUE || !GetConsoleMode(output, &mode)) {
        return nullptr;
    }
    return output;
}

} // namespace

void setConsoleTextAttribute(int32_t attribute) {
    HANDLE output = consoleOutput();
    if (output == nullptr) {
        return;
    }
    if (!originalKnown) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        originalAttributes =
            GetConsoleScreenBufferInfo(output, &info) ? info.wAttributes : WORD{resetAttribute};
        originalKnown = true;
    }
    // What was printed before must show in the colour it was printed in.
    std::fflush(stdout);
    const WORD shown = (attribute & 0xFF) == resetAttribute ? originalAttributes
                                                            : static_cast<WORD>(attribute & 0xFF);
    SetConsoleTextAttribute(output, shown);
}
