// Host names through the Windows Sockets resolver and address parser.

#include "platform/host_names.h"

#include "platform/socket_errors.h"
#include "platform/sockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>

int32_t resolveIpv4(const char* name, uint32_t* first) {
    if (!socketsStarted()) {
        setSocketLastError(socketErrorNotStarted);
        return -1;
    }
    if (name == nullptr || first == nullptr) {
        setSocketLastError(socketErrorFault);
        return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int result = getaddrinfo(name, nullptr, &hints, &found);
    if (result != 0) {
        setSocketLastError(socketErrorFromResolver(result, 0));
        return -1;
    }
    int32_t count = 0;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr) {
            continue;
        }
        if (count == 0) {
            *first = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
        }
        count += 1;
    }
    freeaddrinfo(found);
    return count;
}

uint32_t parseDottedAddress(const char* text) {
    if (text == nullptr) {
        return noIpv4Address;
    }
    return inet_addr(text);
}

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
