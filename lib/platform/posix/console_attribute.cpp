#include "platform/console_attribute.h"

#include <cstdio>

void setConsoleTextAttribute(int32_t attribute) {
    if (!consoleColourWanted()) {
        return;
    }
    char sequence[attributeSequenceSize];
    composeAttributeSequence(attribute, sequence);
    (void)std::fputs(sequence, stdout);
    (void)std::fflush(stdout);
}
