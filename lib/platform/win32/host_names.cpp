// The name of this computer, through Windows Sockets.

#include "platform/host_names.h"

#include "platform/socket_errors.h"
#include "platform/sockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>

int32_t readLocalHostName(char* buffer, int32_t size) {
    if (!socketsStarted()) {
        setSocketLastError(socketErrorNotStarted);
        return -1;
    }
    if (buffer == nullptr || size <= 0) {
        setSocketLastError(socketErrorFault);
        return -1;
    }
    if (gethostname(buffer, size) != 0) {
        setSocketLastError(WSAGetLastError());
        return -1;
    }
    buffer[size - 1] = '\0';
    return 0;
}
