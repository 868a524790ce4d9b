#include "net/tcp_socket_fixture.h"

#include "platform/socket_errors.h"
#include "support/system_names.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST_F(TcpSocketTest, DottedAddressNeedsNoResolverAndShowsNoDnsLine) {
    if (!localhostIsLoopback()) {
        GTEST_SKIP() << localhostNotLoopback;
    }
    Socket socket;
    ASSERT_TRUE(socket.SetIp("127.0.0.1"));
    EXPECT_EQ(shownText(socket.RemoteAddress()), "127.0.0.1");
    EXPECT_EQ(socket.lines.size(), 0u);

    ASSERT_TRUE(socket.SetIp("http://localhost"));
    EXPECT_EQ(std::string(socket.RemoteHost()).substr(0, 10), "localhost ");
    ASSERT_EQ(socket.lines.size(), 1u);
    EXPECT_EQ(socket.lines[0].label, "dns remote");
    EXPECT_EQ(socket.lines[0].text, "127.0.0.1=localhost");
    EXPECT_FALSE(socket.lines[0].forced);

    socket.SetDisplayName("client 4120");
    ASSERT_TRUE(socket.SetIp("localhost"));
    EXPECT_EQ(socket.lines.back().label, "client 4120");
}

TEST_F(TcpSocketTest, SchemePrefixRules) {
    struct Row {
        const char* name;
        const char* stripped;
    };
    const Row rows[] = {
        {"http://example.org", "example.org"},
        {"https://127.0.0.1", "127.0.0.1"},
        {"HTTP://localhost", "HTTP://localhost"}, // the prefix test is case-sensitive
        {"ftp://x", "ftp://x"},
        {"example.org  ", "example.org"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Area out;
        ASSERT_TRUE(dwTcpSocket::StripScheme(row.name, out.text, nullptr));
        EXPECT_STREQ(out.text, row.stripped);
    }

    Area area;
    Area out;
    EXPECT_FALSE(dwTcpSocket::StripScheme("  ", out.text, area.text));
    EXPECT_EQ(area.Text(), "need &Domain");
    EXPECT_FALSE(dwTcpSocket::StripScheme("a", nullptr, area.text));
    EXPECT_EQ(area.Text(), "NULL data");

    // "HTTP://localhost" goes to the resolver as it is, and fails there.
    Socket socket;
    EXPECT_FALSE(socket.SetIp("HTTP://localhost"));
    EXPECT_TRUE(isNameLookupFailure(socket.Text(), "HTTP://localhost")) << socket.Text();
}

TEST_F(TcpSocketTest, NameChecksAndTheirMessages) {
    if (!localhostIsLoopback()) {
        GTEST_SKIP() << localhostNotLoopback;
    }
    Socket socket;
    bool domain = false;
    ASSERT_TRUE(socket.IsDomain("https://localhost", &domain));
    EXPECT_TRUE(domain);
    ASSERT_TRUE(socket.IsDomain("127.1", &domain));
    EXPECT_FALSE(domain);

    EXPECT_FALSE(socket.IsDomain(" ", &domain));
    EXPECT_EQ(socket.Text(), "socketIsDomain No ip address");
    EXPECT_FALSE(socket.IsDomain("x", nullptr));
    EXPECT_EQ(socket.Text(), "socketIsDomain NULL data");
    EXPECT_FALSE(socket.SetIp(""));
    EXPECT_EQ(socket.Text(), "socketSetIp No ip address");
    EXPECT_FALSE(socket.SetIp("255.255.255.255"));
    EXPECT_EQ(socket.Text(), "not an ipAddr 255.255.255.255");

    Area area;
    char dotted[16] = "               ";
    bool resolved = true;
    EXPECT_FALSE(dwTcpSocket::sSocketDns("", dotted, area.text, &resolved));
    EXPECT_FALSE(resolved);
    EXPECT_EQ(area.Text(), "socket sSocketDns No ip address");
    ASSERT_TRUE(dwTcpSocket::sSocketDns("localhost", dotted, area.text, &resolved));
    EXPECT_TRUE(resolved);
    EXPECT_STREQ(dotted, "127.0.0.1      ");

    const char* host = dwTcpSocket::LocalHostName(area.text, nullptr);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host, dwTcpSocket::LocalHostName(nullptr, nullptr)) << "looked up once";
}

TEST(TcpSocketStartup, VersionMismatchFailsOnceAndNothingWorksBeforeTheStartup) {
    dwTcpSocket::SocketCleanup();
    Socket socket;
    EXPECT_FALSE(socket.SetIp("127.0.0.1"));
    EXPECT_EQ(socket.Text(), "socket initialization failure");

    Area area;
    setSocketsHighestVersion(0x0001); // a layer that offers only 1.0
    EXPECT_FALSE(dwTcpSocket::SocketStartup(area.text));
    setSocketsHighestVersion(socketsVersion22);
    EXPECT_EQ(area.Text(), "Winsock version not supported 1");
    EXPECT_TRUE(dwTcpSocket::SocketStartup(area.text));
    EXPECT_TRUE(socket.SetIp("127.0.0.1"));
    dwTcpSocket::SocketCleanup();
    EXPECT_FALSE(socketsStarted());
}
TEST_F(TcpSocketTest, OperationsWithoutTheirData) {
    Socket socket;
    socket.SetVerbose(false);
    char buffer[8];
    EXPECT_FALSE(socket.SocketRead(0, buffer, sizeof buffer, nullptr, nullptr, ""));
    EXPECT_EQ(socket.Text(), "SocketRead( ) No socket");
    EXPECT_FALSE(socket.SocketRead(5, buffer, 0, nullptr, nullptr, ""));
    EXPECT_EQ(socket.Text(), "server NULL data");
    EXPECT_FALSE(socket.SocketWrite(0, "x", 1, "", nullptr));
    EXPECT_EQ(socket.Text(), "server No socket");
    EXPECT_FALSE(socket.SocketWrite(5, nullptr, 1, "", nullptr));
    EXPECT_EQ(socket.Text(), "server NULL data");
    // A negative length fails with a message, and before the trace line.
    socket.SetVerbose(true);
    EXPECT_FALSE(socket.SocketWrite(5, "abc", -5, "", nullptr));
    EXPECT_EQ(socket.Text(), "server NULL data");
    EXPECT_EQ(socket.Line("sending"), nullptr);
    socket.SetVerbose(false);
    EXPECT_FALSE(socket.SocketOpen("127.0.0.1", nullptr, 80));
    EXPECT_EQ(socket.Text(), "socketOpen NULL data");
    EXPECT_FALSE(socket.SocketClose(nullptr, true));
    EXPECT_EQ(socket.Text(), "socketClose NULL data");
    EXPECT_FALSE(socket.WinSetBlocking(1 << 20, true));
    EXPECT_EQ(socket.Text(), "WinSetBlocking = 1 failure");
    SocketHandle open = 7;
    EXPECT_TRUE(socket.SocketOpen("127.0.0.1", &open, 80)) << "an open handle is kept";
    EXPECT_EQ(open, 7);

    // A descriptor that is not open fails to close, on both ways of closing;
    // the caller's handle is cleared all the same. Windows names a handle
    // that is no socket as such (10038); POSIX has only a bad descriptor.
#ifdef _WIN32
    const std::string closeOfNoSocket = "socket Close failure wsaErr: 10038";
#else
    const std::string closeOfNoSocket = "socket Close failure wsaErr: 10009";
#endif
    for (bool interrupt : {false, true}) {
        SCOPED_TRACE(interrupt ? "interrupt close" : "close");
        socket.SetShuttingDown(interrupt);
        SocketHandle stale = 1 << 20;
        EXPECT_FALSE(socket.SocketClose(&stale, false));
        EXPECT_EQ(stale, 0);
        EXPECT_EQ(socket.Text(), closeOfNoSocket);
    }
}
TEST(WinsockErrorText, TextsOfTheCodes) {
    struct Row {
        int32_t code;
        const char* text;
    };
    const Row rows[] = {
        {10061, "x refused, is server running? [10061]"},
        {10053, "x connection aborted [10053]"},
        {10054, "x disconnect"},
        {10048, "x ip:port in use, is already running? [10048]"},
        {10009, "x bad file number [10009]"},
        {10049, "x not avail, wrong ip or net unplugged [10049]"},
        {10013, "x access error, need root when port<1024 [10013]"},
        {10065, "x host unreachable, ip bad [10065]"},
        {10060, "x timed out [10060]"},
        {10051, "x network unreachable, no route to it [10051]"},
        {10092, "x winsockErrStr here [10092]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        Area area("x");
        dwTcpSocket::WinsockErrorText(area.text, row.code);
        EXPECT_EQ(area.Text(), row.text);
    }
}

// Every failure a connect can end with has a text of its own. The codes
// are the ones the platforms' manuals list for connect (and for the
// SO_ERROR of a connect that ran in the background).
TEST(WinsockErrorText, EveryFailureOfAConnectHasAText) {
    const int linuxErrors[] = {EACCES,       EPERM,     EADDRINUSE,   EADDRNOTAVAIL, EAFNOSUPPORT,
                               EAGAIN,       EALREADY,  EBADF,        ECONNREFUSED,  EFAULT,
                               EINPROGRESS,  EINTR,     EISCONN,      ENETUNREACH,   ENOTSOCK,
                               EPROTOTYPE,   ETIMEDOUT, EHOSTUNREACH, ECONNRESET,    ENETDOWN,
                               ECONNABORTED, ENOBUFS,   EINVAL,       EMFILE};
    const int32_t windowsCodes[] = {10093, 10050, 10048, 10004, 10036, 10037, 10049, 10047,
                                    10061, 10014, 10022, 10056, 10051, 10065, 10055, 10038,
                                    10060, 10035, 10013, 10053, 10054, 10024};
    std::vector<int32_t> codes(std::begin(windowsCodes), std::end(windowsCodes));
    for (const int error : linuxErrors) {
        codes.push_back(socketErrorFromErrno(error));
    }
    for (const int32_t code : codes) {
        SCOPED_TRACE(code);
        Area area("x");
        dwTcpSocket::WinsockErrorText(area.text, code);
        EXPECT_EQ(area.Text().find("winsockErrStr"), std::string::npos) << area.Text();
    }
}

TEST(WinsockErrorText, CurrentErrorAndDetail) {
    setSocketLastError(10060);
    Area current("a");
    dwTcpSocket::WinsockErrorText(current.text, -1);
    EXPECT_EQ(current.Text(), "a timed out [10060]");
    Area detail("a");
    dwTcpSocket::WsaErrorDetail(detail.text, "host");
    EXPECT_EQ(detail.Text(), "a wsaErr: 10060");

    setSocketLastError(socketErrorHostNotFound);
    Area named("a");
    dwTcpSocket::WsaErrorDetail(named.text, "nowhere.example");
    EXPECT_EQ(named.Text(), "server not found: nowhere.example");
    Area unnamed("a");
    dwTcpSocket::WsaErrorDetail(unnamed.text, "");
    EXPECT_EQ(unnamed.Text(), "server not found");
}

} // namespace
