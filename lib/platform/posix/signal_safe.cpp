#include "platform/signal_safe.h"

#include <cerrno>
#include <unistd.h>

void writeOutputSignalSafe(const char* bytes, int32_t count) {
    // errno belongs to the code the signal interrupted.
    int savedErrno = errno;
    while (bytes != nullptr && count > 0) {
        ssize_t written = write(STDOUT_FILENO, bytes, static_cast<size_t>(count));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        bytes += written;
        count -= static_cast<int32_t>(written);
    }
    errno = savedErrno;
}

void exitImmediately(int32_t status) {
    _exit(status);
}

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
