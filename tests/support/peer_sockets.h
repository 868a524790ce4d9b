#pragma once
// The socket calls of the test peers, on BSD sockets or on Windows Sockets,
// so that one peer serves both systems. Handles are ints, as the library's
// are (Windows socket handles fit 32 bits); -1 is "no socket".

#ifdef _WIN32
#include "support/windows_headers.h"
#else
#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
// The peers' own start-up of Windows Sockets, made once and never ended, so
// a test that cleans up the library's start-up leaves the peers working.
inline bool startPeerSockets() {
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

inline SOCKET peerSystemSocket(int socket) {
    return static_cast<SOCKET>(socket);
}
#else
inline int peerSystemSocket(int socket) {
    return socket;
}
#endif

// A new IPv4 TCP socket; -1 on failure.
inline int openPeerSocket() {
#ifdef _WIN32
    if (!startPeerSockets()) {
        return -1;
    }
    const SOCKET handle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    return handle == INVALID_SOCKET ? -1 : static_cast<int>(handle);
#else
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
#endif
}

inline void closePeerSocket(int socket) {
#ifdef _WIN32
    closesocket(peerSystemSocket(socket));
#else
    close(socket);
#endif
}

inline sockaddr_in peerLoopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Binds the socket to a free port of 127.0.0.1 and, when backlog is not
// negative, listens there. Returns the port, or 0 on failure.
inline int bindPeerLoopback(int socket, int backlog) {
    const auto handle = peerSystemSocket(socket);
    sockaddr_in address = peerLoopbackAddress(0);
    socklen_t size = sizeof address;
    if (bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (backlog >= 0 && listen(handle, backlog) != 0) ||
        getsockname(handle, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

// Connects the socket to 127.0.0.1:port; true when it did.
inline bool connectPeerLoopback(int socket, int port) {
    const auto handle = peerSystemSocket(socket);
    const sockaddr_in address = peerLoopbackAddress(port);
    return connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// Accepts a connection on a listener; -1 on failure.
inline int acceptPeerConnection(int listener) {
#ifdef _WIN32
    const SOCKET handle = accept(peerSystemSocket(listener), nullptr, nullptr);
    return handle == INVALID_SOCKET ? -1 : static_cast<int>(handle);
#else
    return accept(listener, nullptr, nullptr);
#endif
}

// Waits at most milliseconds for the socket to become readable (data, a
// connection to accept, the peer's close). True when it did.
inline bool waitPeerReadable(int socket, int milliseconds) {
#ifdef _WIN32
    WSAPOLLFD waiting{peerSystemSocket(socket), POLLRDNORM, 0};
    return WSAPoll(&waiting, 1, milliseconds) == 1;
#else
    pollfd waiting{socket, POLLIN, 0};
    return poll(&waiting, 1, milliseconds) == 1;
#endif
}

// True when the socket would take more bytes now (room in its send buffer).
inline bool peerSocketWritable(int socket) {
#ifdef _WIN32
    WSAPOLLFD waiting{peerSystemSocket(socket), POLLWRNORM, 0};
    return WSAPoll(&waiting, 1, 0) == 1 && (waiting.revents & POLLWRNORM) != 0;
#else
    pollfd waiting{socket, POLLOUT, 0};
    return poll(&waiting, 1, 0) == 1 && (waiting.revents & POLLOUT) != 0;
#endif
}

// Waits at most milliseconds for a reset (or other failure) on the socket;
// data and an orderly close do not end the wait. True when it came.
inline bool waitPeerReset(int socket, int milliseconds) {
#ifdef _WIN32
    WSAPOLLFD waiting{peerSystemSocket(socket), 0, 0};
    return WSAPoll(&waiting, 1, milliseconds) == 1;
#else
    pollfd waiting{socket, 0, 0};
    return poll(&waiting, 1, milliseconds) == 1;
#endif
}

// A socket-level option of the socket; Winsock takes the value as bytes.
template <typename Value>
void setPeerOption(int socket, int option, const Value& value) {
#ifdef _WIN32
    setsockopt(peerSystemSocket(socket), SOL_SOCKET, option,
               reinterpret_cast<const char*>(&value), sizeof value);
#else
    setsockopt(socket, SOL_SOCKET, option, &value, sizeof value);
#endif
}

// Reads on the socket give up after the given seconds.
inline void boundPeerReads(int socket, int seconds) {
#ifdef _WIN32
    setPeerOption(socket, SO_RCVTIMEO, static_cast<DWORD>(seconds) * 1000);
#else
    setPeerOption(socket, SO_RCVTIMEO, timeval{seconds, 0});
#endif
}

// Closing the socket after this sends a reset instead of an orderly close.
inline void resetPeerOnClose(int socket) {
    setPeerOption(socket, SO_LINGER, linger{1, 0});
}

// Sets the send buffer size of the socket.
inline void setPeerSendBuffer(int socket, int bytes) {
    setPeerOption(socket, SO_SNDBUF, bytes);
}

// Bytes received (at most size), 0 when the other side closed, negative on
// failure.
inline long peerReceive(int socket, char* buffer, size_t size) {
#ifdef _WIN32
    return recv(peerSystemSocket(socket), buffer, static_cast<int>(size), 0);
#else
    return recv(socket, buffer, size, 0);
#endif
}

// Bytes sent, negative on failure; a gone receiver is a failure, never a
// signal.
inline long peerSend(int socket, const char* data, size_t count) {
#ifdef _WIN32
    return send(peerSystemSocket(socket), data, static_cast<int>(count), 0);
#else
    return send(socket, data, count, MSG_NOSIGNAL);
#endif
}

// True while the handle names an open socket (false once it is closed).
inline bool peerSocketIsOpen(int socket) {
#ifdef _WIN32
    int type = 0;
    int length = sizeof type;
    return getsockopt(peerSystemSocket(socket), SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type),
                      &length) == 0;
#else
    return fcntl(socket, F_GETFD) != -1;
#endif
}

// True when the socket is in blocking mode. Windows cannot be asked, so there
// a peek with a short time-out tells: it times out on a blocking socket and
// would block on the other; the socket must be connected and sent nothing.
inline bool peerSocketBlocks(int socket) {
#ifdef _WIN32
    const DWORD limit = 50;
    setsockopt(peerSystemSocket(socket), SOL_SOCKET, SO_RCVTIMEO,
               reinterpret_cast<const char*>(&limit), sizeof limit);
    char first = 0;
    return recv(peerSystemSocket(socket), &first, 1, MSG_PEEK) == SOCKET_ERROR &&
           WSAGetLastError() == WSAETIMEDOUT;
#else
    return (fcntl(socket, F_GETFL) & O_NONBLOCK) == 0;
#endif
}

// Writes to a gone receiver by others (the TLS library) fail instead of
// ending the process; Windows has no such signal.
inline void ignoreBrokenPipe() {
#ifndef _WIN32
    std::signal(SIGPIPE, SIG_IGN);
#endif
}
