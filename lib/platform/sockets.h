#pragma once
// Stream sockets of either address family in the shape the network layers expect: a start-up
// with a version handshake, handles of which 0 means "no socket", results of
// 0 or socketFailure, and failure codes through socketLastError()
// (platform/socket_errors.h).
//
// Sockets are blocking unless switched; a send to a peer that has gone away
// fails with a code instead of ending the process. Results that report a
// failure are [[nodiscard]]; the clean-up and the shutdown are not, as a
// caller on its way out has nothing to do about their failure.

#include "platform/network_address.h"

#include <cstdint>

// A socket handle. 0 is never handed out: the layers above use it for "no
// socket", so a new socket that the system numbers 0 is moved to another
// number first.
using SocketHandle = int32_t;

inline constexpr SocketHandle invalidSocket = -1;
inline constexpr int32_t socketFailure = -1;

// Version words: major number in the low byte, minor in the high byte, so
// 1.1 is 0x0101 and 2.2 is 0x0202.
inline constexpr uint16_t socketsVersion11 = 0x0101;
inline constexpr uint16_t socketsVersion22 = 0x0202;

// What a start-up grants.
struct SocketsStartupInfo {
    uint16_t version;        // the version granted: the one asked for, or the highest supported
    uint16_t highestVersion; // the highest version this layer offers
};

// Starts the socket layer for the process; each start-up that succeeds
// needs one clean-up. Asking for more than the highest version grants the
// highest (the caller must check); asking for less than 1.0 fails. Returns
// 0 or the error code (10092 for a version below 1.0).
[[nodiscard]] int32_t socketsStartup(uint16_t requested, SocketsStartupInfo* info);
// Ends one start-up. 0, or socketFailure with 10093 when none is open.
int32_t socketsCleanup();
// True while at least one start-up is open.
bool socketsStarted();
// The highest version that socketsStartup grants: 2.2 unless a test sets an
// older one to see how callers treat a system that cannot give 1.1.
void setSocketsHighestVersion(uint16_t version);

// A new TCP stream socket of the family, never 0; invalidSocket on failure
// (10093 before the start-up, 10047 for a family the system lacks).
[[nodiscard]] SocketHandle openStreamSocket(AddressFamily family = AddressFamily::ipv4);
// Connects to the address and port (host order); the socket must be of the
// address's family. On a non-blocking socket repeated calls give 10037
// while the connect is under way, then 0 or 10056 once connected, or the
// failure (10061).
[[nodiscard]] int32_t connectAddress(SocketHandle socket, const NetworkAddress& address,
                                     uint16_t port);
// connectAddress to an IPv4 address given in network byte order.
[[nodiscard]] int32_t connectIpv4(SocketHandle socket, uint32_t address, uint16_t port);
// Bytes sent (possibly fewer than count) or socketFailure. An expired time-out
// of a blocking socket fails with 10060, a full non-blocking one with 10035.
[[nodiscard]] int32_t sendBytes(SocketHandle socket, const void* data, int32_t count);
// Bytes received, 0 when the peer closed the connection, or socketFailure.
[[nodiscard]] int32_t receiveBytes(SocketHandle socket, void* buffer, int32_t size);
// The code of a transfer on the socket that failed with errnoValue (the
// value of systemSocketError()), as the two calls above give it: an expired
// time-out of a blocking socket is 10060, "would block" (10035) stays for a
// non-blocking one. For transfers made by others on the descriptor, such as
// the TLS library's.
[[nodiscard]] int32_t socketTransferError(SocketHandle socket, int32_t errnoValue);
// Stops both directions, waking any call blocked on the socket.
int32_t shutdownSocket(SocketHandle socket);
[[nodiscard]] int32_t closeSocket(SocketHandle socket);

// Non-blocking on (true) or off.
[[nodiscard]] int32_t setNonBlocking(SocketHandle socket, bool nonBlocking);
// Receive and send time-outs in milliseconds (0: none).
[[nodiscard]] int32_t setReceiveTimeout(SocketHandle socket, int32_t milliseconds);
[[nodiscard]] int32_t setSendTimeout(SocketHandle socket, int32_t milliseconds);
// Sends small writes at once instead of collecting them.
[[nodiscard]] int32_t setNoDelay(SocketHandle socket, bool noDelay);

// Waits until a connecting socket is writable (connected or failed), at most
// the given milliseconds. True when it became writable.
[[nodiscard]] bool waitWritable(SocketHandle socket, int32_t milliseconds);
