// The digits of a number for signal handlers, the same on every system.

#include "platform/signal_safe.h"

int32_t decimalDigitsSignalSafe(int64_t value, char* digits) {
    // Unsigned, so the most negative value has a magnitude too.
    uint64_t rest = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char reversed[signalSafeDigitsCapacity];
    int32_t count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    int32_t length = 0;
    if (value < 0) {
        digits[length++] = '-';
    }
    while (count > 0) {
        digits[length++] = reversed[--count];
    }
    digits[length] = '\0';
    return length;
}
