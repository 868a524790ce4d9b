// Stream sockets over the POSIX socket calls.

#include "platform/sockets.h"

#include "platform/common/sockets_bookkeeping.h"
#include "platform/common/system_address.h"
#include "platform/socket_errors.h"

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Records the code for the current errno and returns socketFailure.
int32_t failFromErrno() {
    setSocketLastError(socketErrorFromErrno(errno));
    return socketFailure;
}

int32_t failTransfer(SocketHandle socket) {
    setSocketLastError(socketTransferError(socket, errno));
    return socketFailure;
}

// A write to a peer that has gone away raises SIGPIPE, which ends the
// process by default. send() below passes MSG_NOSIGNAL, but the TLS library
// writes to the descriptor itself, so the signal is ignored for the process
// unless the program has chosen a handler of its own.
void ignoreBrokenPipe() {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, nullptr);
    }
}

int32_t setTimeoutOption(SocketHandle socket, int option, int32_t milliseconds) {
    timeval limit{};
    limit.tv_sec = milliseconds / 1000;
    limit.tv_usec = static_cast<suseconds_t>(milliseconds % 1000) * 1000;
    if (setsockopt(socket, SOL_SOCKET, option, &limit, sizeof limit) != 0) {
        return failFromErrno();
    }
    return 0;
}

} // namespace

int32_t socketsStartup(uint16_t requested, SocketsStartupInfo* info) {
    if ((requested & 0xFF) < 1) {
        return socketErrorVersionNotSupported;
    }
    const uint16_t highest = socketsHighestOffered();
    if (info != nullptr) {
        info->version = socketsGrantedVersion(requested, highest);
        info->highestVersion = highest;
    }
    ignoreBrokenPipe();
    noteSocketsStartup();
    return 0;
}

int32_t socketsCleanup() {
    return noteSocketsCleanup() ? 0 : socketFailure;
}

SocketHandle openStreamSocket(AddressFamily family) {
    if (!socketsStarted()) {
        setSocketLastError(socketErrorNotStarted);
        return invalidSocket;
    }
    int handle = socket(systemFamily(family), SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (handle < 0) {
        return failFromErrno();
    }
    if (handle == 0) {
        // Standard input was closed and the system gave its number away.
        int moved = fcntl(handle, F_DUPFD_CLOEXEC, 1);
        int savedErrno = errno;
        close(handle);
        if (moved < 0) {
            errno = savedErrno;
            return failFromErrno();
        }
        handle = moved;
    }
    return handle;
}

int32_t connectAddress(SocketHandle socket, const NetworkAddress& address, uint16_t port) {
    sockaddr_storage peer{};
    const int32_t length = toSystemAddress(address, port, &peer);
    if (length == 0) {
        setSocketLastError(socketErrorFamily);
        return socketFailure;
    }
    if (connect(socket, reinterpret_cast<const sockaddr*>(&peer), static_cast<socklen_t>(length)) !=
        0) {
        return failFromErrno();
    }
    return 0;
}

int32_t sendBytes(SocketHandle socket, const void* data, int32_t count) {
    for (;;) {
        ssize_t sent = send(socket, data, static_cast<size_t>(count), MSG_NOSIGNAL);
        if (sent >= 0) {
            return static_cast<int32_t>(sent);
        }
        if (errno != EINTR) {
            return failTransfer(socket);
        }
    }
}

int32_t receiveBytes(SocketHandle socket, void* buffer, int32_t size) {
    for (;;) {
        ssize_t got = recv(socket, buffer, static_cast<size_t>(size), 0);
        if (got >= 0) {
            return static_cast<int32_t>(got);
        }
        if (errno != EINTR) {
            return failTransfer(socket);
        }
    }
}

// A blocking socket reports an expired receive or send time-out as EAGAIN;
// it counts as timed out (10060), and "would block" is kept for sockets
// that were switched to non-blocking.
int32_t socketTransferError(SocketHandle socket, int32_t errnoValue) {
    if (errnoValue == EAGAIN) {
        int flags = fcntl(socket, F_GETFL);
        if (flags >= 0 && (flags & O_NONBLOCK) == 0) {
            return socketErrorTimedOut;
        }
    }
    return socketErrorFromErrno(errnoValue);
}

int32_t shutdownSocket(SocketHandle socket) {
    if (shutdown(socket, SHUT_RDWR) != 0) {
        return failFromErrno();
    }
    return 0;
}

int32_t closeSocket(SocketHandle socket) {
    // On Linux the descriptor is released even when close reports EINTR, so
    // that case counts as closed and is never retried.
    if (close(socket) != 0 && errno != EINTR) {
        return failFromErrno();
    }
    return 0;
}

int32_t setNonBlocking(SocketHandle socket, bool nonBlocking) {
    int flags = fcntl(socket, F_GETFL);
    if (flags < 0) {
        return failFromErrno();
    }
    flags = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (fcntl(socket, F_SETFL, flags) != 0) {
        return failFromErrno();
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
    int value = noDelay ? 1 : 0;
    if (setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) != 0) {
        return failFromErrno();
    }
    return 0;
}

bool waitWritable(SocketHandle socket, int32_t milliseconds) {
    pollfd entry{};
    entry.fd = socket;
    entry.events = POLLOUT;
    int ready = poll(&entry, 1, milliseconds);
    if (ready < 0) {
        failFromErrno();
        return false;
    }
    return ready > 0;
}
