#include "platform/input_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int64_t readInputChunk(char* buffer, int64_t size) {
    int64_t filled = 0;
    while (filled < size) {
        ssize_t got = read(STDIN_FILENO, buffer + filled, static_cast<size_t>(size - filled));
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        filled += got;
    }
    return filled;
}

bool standardInputOpen() {
    return fcntl(STDIN_FILENO, F_GETFD) != -1 || errno != EBADF;
}
