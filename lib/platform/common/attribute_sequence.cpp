// The ANSI escape sequence of a console attribute.

#include "platform/console_attribute.h"

#include <cstdio>

namespace {

constexpr char escape = '\x1b';
constexpr int32_t resetAttribute = 15;

// Attribute colour bits (1 blue, 2 green, 4 red) to the ANSI colour index
// (1 red, 2 green, 4 blue).
int32_t ansiColourIndex(int32_t bits) {
    return ((bits & 4) != 0 ? 1 : 0) | ((bits & 2) != 0 ? 2 : 0) | ((bits & 1) != 0 ? 4 : 0);
}

} // namespace

int32_t composeAttributeSequence(int32_t attribute, char* target) {
    if ((attribute & 0xFF) == resetAttribute) {
        return std::snprintf(target, attributeSequenceSize, "%c[0m", escape);
    }
    const int32_t foreground = attribute & 0x0F;
    const int32_t background = (attribute >> 4) & 0x0F;
    const int32_t foregroundCode = ((foreground & 8) != 0 ? 90 : 30) + ansiColourIndex(foreground);
    if (background == 0) {
        return std::snprintf(target, attributeSequenceSize, "%c[0;%dm", escape, foregroundCode);
    }
    const int32_t backgroundCode = ((background & 8) != 0 ? 100 : 40) + ansiColourIndex(background);
    return std::snprintf(target, attributeSequenceSize, "%c[0;%d;%dm", escape, foregroundCode,
                         backgroundCode);
}
