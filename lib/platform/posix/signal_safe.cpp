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
