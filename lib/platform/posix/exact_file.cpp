#include "platform/exact_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int32_t writeExactFile(const char* path, const void* data, uint32_t size) {
    const int descriptor = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return errno;
    }
    const auto* bytes = static_cast<const char*>(data);
    uint32_t written = 0;
    while (written < size) {
        const ssize_t count = write(descriptor, bytes + written, size - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            const int error = count < 0 ? errno : EIO;
            (void)close(descriptor);
            return error;
        }
        written += static_cast<uint32_t>(count);
    }
    return close(descriptor) == 0 ? 0 : errno;
}
