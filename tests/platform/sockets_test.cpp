#include "platform/host_names.h"
#include "platform/socket_errors.h"
#include "platform/sockets.h"

#include "support/loopback_peer.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>
#endif

namespace {

// Holds one start-up of the socket layer for a test.
class SocketsStarted {
  public:
    SocketsStarted() { EXPECT_EQ(socketsStartup(socketsVersion11, nullptr), 0); }
    ~SocketsStarted() { EXPECT_EQ(socketsCleanup(), 0); }
};

uint32_t loopbackAddress() {
    const uint8_t bytes[4] = {127, 0, 0, 1};
    uint32_t address = 0;
    std::memcpy(&address, bytes, sizeof address);
    return address;
}

// Sends blocks of 64 KiB until a send fails, at most attempts times; the
// result of the last send.
int32_t sendUntilFailure(SocketHandle socket, int attempts) {
    static char block[65536];
    int32_t result = 0;
    for (int attempt = 0; attempt < attempts && result >= 0; ++attempt) {
        result = sendBytes(socket, block, sizeof block);
    }
    return result;
}

TEST(SocketErrors, SystemErrorsMapToSocketCodes) {
    struct Row {
        int errnoValue;
        int32_t code;
    };
    const Row rows[] = {
        {ECONNREFUSED, 10061},  {ECONNABORTED, 10053}, {ECONNRESET, 10054},
        {EPIPE, 10054},         {EADDRINUSE, 10048},   {EBADF, 10009},
        {EADDRNOTAVAIL, 10049}, {EACCES, 10013},       {EHOSTUNREACH, 10065},
        {ETIMEDOUT, 10060},     {EWOULDBLOCK, 10035},  {EALREADY, 10037},
        {EINPROGRESS, 10037},   {EISCONN, 10056},      {EINVAL, 10022},
        {ENOENT, ENOENT}, // no socket meaning
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.errnoValue);
        EXPECT_EQ(socketErrorFromErrno(row.errnoValue), row.code);
    }
    EXPECT_EQ(socketErrorFromResolver(EAI_NONAME, 0), socketErrorHostNotFound);
    EXPECT_EQ(socketErrorFromResolver(EAI_AGAIN, 0), socketErrorTryAgain);
#ifndef _WIN32
    // Only the POSIX resolver reports a system failure through errno.
    EXPECT_EQ(socketErrorFromResolver(EAI_SYSTEM, ECONNREFUSED), 10061);
#endif
}

TEST(SocketsStartup, GrantsTheVersionAskedForUpToTheHighest) {
    SocketsStartupInfo info{};
    ASSERT_EQ(socketsStartup(socketsVersion11, &info), 0);
    EXPECT_EQ(info.version, socketsVersion11);
    EXPECT_EQ(info.highestVersion, socketsVersion22);
    ASSERT_EQ(socketsStartup(0x0303, &info), 0);
    EXPECT_EQ(info.version, socketsVersion22);
    EXPECT_EQ(socketsStartup(0x0100, &info), socketErrorVersionNotSupported); // 0.1

    // A layer that offers only 1.0 grants 1.0 to a caller asking for 1.1.
    setSocketsHighestVersion(0x0001);
    ASSERT_EQ(socketsStartup(socketsVersion11, &info), 0);
    EXPECT_EQ(info.version, 0x0001);
    setSocketsHighestVersion(socketsVersion22);

    EXPECT_EQ(socketsCleanup(), 0);
    EXPECT_EQ(socketsCleanup(), 0);
    EXPECT_EQ(socketsCleanup(), 0);
    EXPECT_FALSE(socketsStarted());
    EXPECT_EQ(socketsCleanup(), socketFailure);
    EXPECT_EQ(socketLastError(), socketErrorNotStarted);
    EXPECT_EQ(openStreamSocket(), invalidSocket);
    EXPECT_EQ(socketLastError(), socketErrorNotStarted);
}

#ifndef _WIN32
// Windows never numbers a socket 0; a POSIX descriptor may be.
TEST(StreamSocket, IsNeverNumberedZero) {
    SocketsStarted started;
    int savedInput = dup(0);
    ASSERT_GE(savedInput, 0);
    close(0);
    SocketHandle socket = openStreamSocket();
    int stillFree = fcntl(0, F_GETFD);
    dup2(savedInput, 0);
    close(savedInput);
    EXPECT_GT(socket, 0);
    EXPECT_EQ(stillFree, -1) << "descriptor 0 must be given back";
    EXPECT_EQ(closeSocket(socket), 0);
}
#endif

TEST(StreamSocket, RefusedConnectReportsConnectionRefused) {
    SocketsStarted started;
    SocketHandle socket = openStreamSocket();
    ASSERT_GT(socket, 0);
    uint16_t port = static_cast<uint16_t>(LoopbackPeer::ClosedPort());
    EXPECT_EQ(connectIpv4(socket, loopbackAddress(), port), socketFailure);
    EXPECT_EQ(socketLastError(), socketErrorConnectionRefused);
    EXPECT_EQ(closeSocket(socket), 0);
}

TEST(StreamSocket, SendToAPeerThatWentAwayFailsInsteadOfEndingTheProcess) {
    SocketsStarted started;
    LoopbackPeer peer([](int) {}); // accepts and closes at once
    SocketHandle socket = openStreamSocket();
    ASSERT_EQ(connectIpv4(socket, loopbackAddress(), static_cast<uint16_t>(peer.Port())), 0);
    char byte = 0;
    EXPECT_EQ(receiveBytes(socket, &byte, 1), 0); // the peer's orderly close
    EXPECT_EQ(sendUntilFailure(socket, 100), socketFailure);
    EXPECT_EQ(socketLastError(), socketErrorConnectionReset);
    EXPECT_EQ(closeSocket(socket), 0);
}

TEST(StreamSocket, NonBlockingConnectFinishesWhenWritable) {
    SocketsStarted started;
    LoopbackPeer peer([](int) {});
    SocketHandle socket = openStreamSocket();
    ASSERT_EQ(setNonBlocking(socket, true), 0);
    uint16_t port = static_cast<uint16_t>(peer.Port());
    if (connectIpv4(socket, loopbackAddress(), port) != 0) {
        EXPECT_EQ(socketLastError(), socketErrorAlready);
        EXPECT_TRUE(waitWritable(socket, 2000));
        // Connected shows as success or as "is connected".
        if (connectIpv4(socket, loopbackAddress(), port) != 0) {
            EXPECT_EQ(socketLastError(), socketErrorIsConnected);
        }
    }
    EXPECT_EQ(setNonBlocking(socket, false), 0);
    EXPECT_EQ(setReceiveTimeout(socket, 1500), 0);
    EXPECT_EQ(setSendTimeout(socket, 1500), 0);
    EXPECT_EQ(setNoDelay(socket, true), 0);
    EXPECT_EQ(closeSocket(socket), 0);
}

TEST(StreamSocket, ExpiredReceiveTimeOutReadsAsTimedOut) {
    SocketsStarted started;
    LoopbackPeer peer([](int connection) { LoopbackPeer::ReadAll(connection); });
    SocketHandle socket = openStreamSocket();
    ASSERT_EQ(connectIpv4(socket, loopbackAddress(), static_cast<uint16_t>(peer.Port())), 0);
    ASSERT_EQ(setReceiveTimeout(socket, 50), 0);
    char byte = 0;
    EXPECT_EQ(receiveBytes(socket, &byte, 1), socketFailure);
    EXPECT_EQ(socketLastError(), socketErrorTimedOut);
    ASSERT_EQ(setNonBlocking(socket, true), 0);
    EXPECT_EQ(receiveBytes(socket, &byte, 1), socketFailure);
    EXPECT_EQ(socketLastError(), socketErrorWouldBlock);
    EXPECT_EQ(closeSocket(socket), 0);
}

// Nobody accepts the connection, so nothing reads what the client sends:
// once the buffers are full the send waits out its time-out.
TEST(StreamSocket, ExpiredSendTimeOutReadsAsTimedOut) {
    SocketsStarted started;
    LoopbackPeer peer(nullptr);
    SocketHandle socket = openStreamSocket();
    ASSERT_EQ(connectIpv4(socket, loopbackAddress(), static_cast<uint16_t>(peer.Port())), 0);
    ASSERT_EQ(setSendTimeout(socket, 50), 0);
    EXPECT_EQ(sendUntilFailure(socket, 1000), socketFailure);
    EXPECT_EQ(socketLastError(), socketErrorTimedOut);
    EXPECT_EQ(closeSocket(socket), 0);
}

#ifndef _WIN32
// A write to a peer that has gone away must not end the process: the start-up
// ignores the broken-pipe signal, unless the program has a handler of its own.
// Windows has no such signal.
void ownHandler(int) {}

TEST(SocketsStartup, IgnoresBrokenPipeUnlessTheProgramHandlesIt) {
    struct sigaction saved {};
    sigaction(SIGPIPE, nullptr, &saved);
    const std::pair<void (*)(int), void (*)(int)> rows[] = {
        {SIG_DFL, SIG_IGN},
        {ownHandler, ownHandler},
    };
    for (const auto& [before, after] : rows) {
        struct sigaction set {};
        set.sa_handler = before;
        sigemptyset(&set.sa_mask);
        sigaction(SIGPIPE, &set, nullptr);
        { SocketsStarted started; }
        struct sigaction now {};
        sigaction(SIGPIPE, nullptr, &now);
        EXPECT_EQ(now.sa_handler, after);
    }
    sigaction(SIGPIPE, &saved, nullptr);
}
#endif

// The text form of a look-up's entries, in its order.
std::string shownAddresses(const AddressList& list) {
    std::string shown;
    for (int32_t i = 0; i < list.count; i++) {
        char text[addressTextSize];
        formatAddress(list.entries[i], text);
        if (i > 0) {
            shown += ' ';
        }
        shown += text;
    }
    return shown;
}

TEST(HostNames, ResolvesLoopbackNamesAndLiteralsOfBothFamilies) {
    SocketsStarted started;
    AddressList list{};
    ASSERT_GE(resolveAddresses("localhost", false, &list), 1);
    EXPECT_NE(shownAddresses(list).find("127.0.0.1"), std::string::npos) << shownAddresses(list);
    EXPECT_EQ(resolveAddresses("127.0.0.2", true, &list), 1);
    EXPECT_EQ(shownAddresses(list), "127.0.0.2");
    EXPECT_EQ(resolveAddresses("0:0::1", true, &list), 1);
    EXPECT_EQ(shownAddresses(list), "::1");
    EXPECT_EQ(list.entries[0].family, AddressFamily::ipv6);
    EXPECT_EQ(resolveAddresses("localhost", true, &list), -1) << "a name is no literal";
    EXPECT_EQ(resolveAddresses("HTTP://localhost", false, &list), -1);
    EXPECT_NE(socketLastError(), 0);

    char name[256];
    ASSERT_EQ(readLocalHostName(name, sizeof name), 0);
    EXPECT_GT(std::string(name).size(), 0u);
}

TEST(HostNames, NeedTheStartup) {
    ASSERT_FALSE(socketsStarted());
    AddressList list{};
    EXPECT_EQ(resolveAddresses("localhost", false, &list), -1);
    EXPECT_EQ(socketLastError(), socketErrorNotStarted);
}

} // namespace
