// The name of this computer.

#include "platform/host_names.h"

#include "platform/socket_errors.h"
#include "platform/sockets.h"

#include <cerrno>
#include <unistd.h>

int32_t readLocalHostName(char* buffer, int32_t size) {
    if (!socketsStarted()) {
        setSocketLastError(socketErrorNotStarted);
        return -1;
    }
    if (buffer == nullptr || size <= 0) {
        setSocketLastError(socketErrorFault);
        return -1;
    }
    if (gethostname(buffer, static_cast<size_t>(size)) != 0) {
        setSocketLastError(socketErrorFromErrno(errno));
        return -1;
    }
    // The system leaves out the zero byte when the name fills the buffer.
    buffer[size - 1] = '\0';
    return 0;
}
