// When colour is shown at all, the same rule on every system.

#include "platform/console_attribute.h"
#include "platform/terminal.h"

#include <cstdlib>

bool consoleColourWanted() {
    const char* noColour = std::getenv("NO_COLOR");
    if (noColour != nullptr && noColour[0] != '\0') {
        return false;
    }
    return isTerminal(standardOutputHandle);
}
