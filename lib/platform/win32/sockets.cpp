// Stream sockets over Windows Sockets, whose failure codes are the ones
// the layers above speak.

#include "platform/sockets.h"

#include "platform/common/sockets_bookkeeping.h"
#include "platform/common/system_address.h"
#include "platform/socket_errors.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace {

int32_t failWithLastError() {
    setSocketLastError(WSAGetLastError());
    return socketFailure;
}

SOCKET systemSocket(SocketHandle socket) {
    return static_cast<SOCKET>(socket);
}

// The time-outs take milliseconds as a DWORD here.
int32_t setTimeoutOption(SocketHandle socket, int option, int32_t milliseconds) {
    const DWORD limit = static_cast<DWORD>(milliseconds);
    if (setsockopt(systemSocket(socket), SOL_SOCKET, option, reinterpret_cast<const char*>(&limit),
                   sizeof limit) != 0) {
        return failWithLastError();
    }
    return 0;
}

// The failure of an earlier connect of a non-blocking socket, which the
// system keeps in the socket rather than giving it to the next connect.
int32_t pendingConnectError(SocketHandle socket) {
    int error = 0;
    int length = sizeof error;
    if (getsockopt(systemSocket(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                   &length) != 0) {
        return 0;
    }
    return error;
}

} // namespace

int32_t socketsStartup(uint16_t requested, SocketsStartupInfo* info) {
    if ((requested & 0xFF) < 1) {
        return socketErrorVersionNotSupported;
    }
    WSADATA data{};
    const int result = WSAStartup(requested, &data);
    if (result != 0) {
        return result;
    }
    // The system's own highest version caps the one this layer offers.
    const uint16_t highest = socketsGrantedVersion(data.wHighVersion, socketsHighestOffered());
    if (info != nullptr) {
        info->version = socketsGrantedVersion(data.wVersion, highest);
        info->highestVersion = highest;
    }
    noteSocketsStartup();
    return 0;
}

int32_t socketsCleanup() {
    if (!noteSocketsCleanup()) {
        return socketFailure;
    }
    if (WSACleanup() != 0) {
        return failWithLastError();
    }
    return 0;
}

SocketHandle openStreamSocket(AddressFamily family) {
    if (!socketsStarted()) {
        setSocketLastError(socketErrorNotStarted);
        return invalidSocket;
    }
    SOCKET handle = socket(systemFamily(family), SOCK_STREAM, IPPROTO_TCP);
    if (handle == INVALID_SOCKET) {
        return failWithLastError();
    }
    // Not handed down to programs this one starts.
    SetHandleInformation(reinterpret_cast<HANDLE>(handle), HANDLE_FLAG_INHERIT, 0);
    // Socket handles are kernel handles, which always fit 32 bits.
    return static_cast<SocketHandle>(handle);
}

// A non-blocking connect says "would block" at first, where the layers above
// expect "already under way", and keeps a refusal in the socket.
int32_t connectAddress(SocketHandle socket, const NetworkAddress& address, uint16_t port) {
    sockaddr_storage peer{};
    const int length = toSystemAddress(address, port, &peer);
    if (length == 0) {
        setSocketLastError(socketErrorFamily);
        return socketFailure;
    }
    if (connect(systemSocket(socket), reinterpret_cast<const sockaddr*>(&peer), length) == 0) {
        return 0;
    }
    int32_t code = WSAGetLastError();
    if (code == WSAEWOULDBLOCK || code == WSAEALREADY || code == WSAEINVAL) {
        const int32_t pending = pendingConnectError(socket);
        code = pending != 0 ? pending : socketErrorAlready;
    }
    setSocketLastError(code);
    return socketFailure;
}

int32_t sendBytes(SocketHandle socket, const void* data, int32_t count) {
    const int sent = send(systemSocket(socket), static_cast<const char*>(data), count, 0);
    if (sent == SOCKET_ERROR) {
        return failWithLastError();
    }
    return sent;
}

int32_t receiveBytes(SocketHandle socket, void* buffer, int32_t size) {
    const int got = recv(systemSocket(socket), static_cast<char*>(buffer), size, 0);
    if (got == SOCKET_ERROR) {
        return failWithLastError();
    }
    return got;
}

// An expired time-out of a blocking socket is reported as timed out by the
// system itself, so the code stands as it is.
int32_t socketTransferError(SocketHandle socket, int32_t errnoValue) {
    (void)socket;
    return errnoValue;
}

int32_t shutdownSocket(SocketHandle socket) {
    if (shutdown(systemSocket(socket), SD_BOTH) != 0) {
        return failWithLastError();
    }
    return 0;
}

int32_t closeSocket(SocketHandle socket) {
    if (closesocket(systemSocket(socket)) != 0) {
        return failWithLastError();
    }
    return 0;
}

int32_t setNonBlocking(SocketHandle socket, bool nonBlocking) {
    u_long value = nonBlocking ? 1 : 0;
    if (ioctlsocket(systemSocket(socket), FIONBIO, &value) != 0) {
        return failWithLastError();
    }
    return 0;
}

int32_t setReceiveTimeout(SocketHandle socket, int32_t milliseconds) {
    return setTimeoutOption(socket, SO_RCVTIMEO, milliseconds);
}

int32_t setSendTimeout(SocketHandle socket, int32_t milliseconds) {
    return setTimeoutOption(socket, SO_SNDTIMEO, milliseconds);
}

int32_t setNoDelay(SocketHandle socket, bool noDelay) {
    const BOOL value = noDelay ? TRUE : FALSE;
    if (setsockopt(systemSocket(socket), IPPROTO_TCP, TCP_NODELAY,
                   reinterpret_cast<const char*>(&value), sizeof value) != 0) {
        return failWithLastError();
    }
    return 0;
}

// A failed connect shows as an exception here, not as writable: both end
// the wait.
bool waitWritable(SocketHandle socket, int32_t milliseconds) {
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(systemSocket(socket), &writable);
    FD_SET(systemSocket(socket), &failed);
    timeval limit{};
    limit.tv_sec = milliseconds / 1000;
    limit.tv_usec = (milliseconds % 1000) * 1000;
    const int ready = select(0, nullptr, &writable, &failed, &limit);
    if (ready == SOCKET_ERROR) {
        failWithLastError();
        return false;
    }
    return ready > 0;
}
