#include "platform/console_attribute.h"

#include "platform/terminal.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool colourShown() {
    const char* noColour = std::getenv("NO_COLOR");
    if (noColour != nullptr && noColour[0] != '\0') {
        return false;
    }
    return isTerminal(standardOutputHandle);
}

} // namespace

void setConsoleTextAttribute(int32_t attribute) {
    if (!colourShown()) {
        return;
    }
    char sequence[attributeSequenceSize];
    composeAttributeSequence(attribute, sequence);
    (void)std::fputs(sequence, stdout);
    (void)std::fflush(stdout);
}
