#include "platform/exact_file.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

int32_t writeExactFile(const char* path, const void* data, uint32_t size) {
    const int descriptor = _open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                                 _S_IREAD | _S_IWRITE);
    if (descriptor < 0) {
        return errno;
    }
    const auto* bytes = static_cast<const char*>(data);
    uint32_t written = 0;
    while (written < size) {
        const int count = _write(descriptor, bytes + written, size - written);
        if (count <= 0) {
            const int error = count < 0 ? errno : EIO;
            (void)_close(descriptor);
            return error;
        }
        written += static_cast<uint32_t>(count);
    }
    return _close(descriptor) == 0 ? 0 : errno;
}
