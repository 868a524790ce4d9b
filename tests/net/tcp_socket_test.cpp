#include "net/tcp_socket.h"

#include "net/trace_recorder.h"
#include "platform/socket_errors.h"
#include "support/loopback_peer.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#ifndef _WIN32
#include <csignal>
#include <pthread.h>
#endif

namespace {

// A blank bounded text of 127 characters (a caller's message area) holding
// the start text.
struct Area {
    explicit Area(const char* start = "") {
        memset(text, ' ', sizeof text - 1);
        text[sizeof text - 1] = '\0';
        memcpy(text, start, strlen(start));
    }
    std::string Text() const { return shownText(text); }
    char text[128];
};

// A socket object whose trace lines are recorded instead of printed. The
// socket handle is held here and closed at the end, like the client does.
class Socket : public dwTcpSocket {
  public:
    Socket() { SetTraceCallback(recordTraceLine, &lines); }
    ~Socket() override {
        if (handle != 0) {
            (void)SocketClose(&handle, true);
        }
        SetVerbose(false); // no destructor line into a vector that is gone
    }

    // The message area, trailing blanks cut.
    std::string Text() const { return shownText(Message()); }
    // The recorded line whose text begins with start; null when none.
    const TraceLine* Line(const std::string& start) const {
        for (const TraceLine& line : lines) {
            if (line.text.compare(0, start.size(), start) == 0) {
                return &line;
            }
        }
        return nullptr;
    }
    // Opens a socket to 127.0.0.1:port and connects it.
    bool Connect(int port) {
        if (!SocketOpen("127.0.0.1", &handle, port)) {
            return false;
        }
        return SocketConnect(handle, &connected, port, &timedOut);
    }

    std::vector<TraceLine> lines;
    SocketHandle handle = 0;
    bool connected = false;
    bool timedOut = false;
};

class TcpSocketTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Area area;
        ASSERT_TRUE(dwTcpSocket::SocketStartup(area.text));
    }
};

TEST_F(TcpSocketTest, DottedAddressNeedsNoResolverAndShowsNoDnsLine) {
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
    if (socketLastError() == socketErrorHostNotFound) {
        EXPECT_EQ(socket.Text(), "server not found: HTTP://localhost");
    } else {
        EXPECT_EQ(socket.Text().rfind("socket gethostbyname failure HTTP://localhost wsaErr: ", 0),
                  0u)
            << socket.Text();
    }
}

TEST_F(TcpSocketTest, NameChecksAndTheirMessages) {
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

TEST_F(TcpSocketTest, PortZeroNeedsClient) {
    Socket socket;
    socket.SetVerbose(false);
    EXPECT_FALSE(socket.Connect(0));
    EXPECT_EQ(socket.Text(), "socket need client");
    const TraceLine* shown = socket.Line("socket need client");
    ASSERT_NE(shown, nullptr) << "shown although not verbose";
    EXPECT_EQ(shown->label, "socket");
    EXPECT_EQ(shown->colour, colourRed);
    EXPECT_TRUE(shown->forced);
}

TEST_F(TcpSocketTest, RefusedConnectNamesTheCodeAndTheEndpoint) {
    int port = LoopbackPeer::ClosedPort();
    Socket socket;
    socket.SetVerbose(false);
    EXPECT_FALSE(socket.Connect(port));
    std::string expected =
        "socket connect refused, is server running? [10061] to 127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(socket.Text(), expected);
    EXPECT_FALSE(socket.connected);
    EXPECT_FALSE(socket.timedOut);
    ASSERT_NE(socket.Line(expected), nullptr);

    Socket quiet;
    quiet.SetQuiet(true);
    EXPECT_FALSE(quiet.Connect(port));
    EXPECT_EQ(quiet.Text(), expected);
    EXPECT_TRUE(quiet.lines.empty());
}

TEST_F(TcpSocketTest, ExchangeUntilThePeerClosesInOrder) {
    std::string request;
    LoopbackPeer peer([&request](int connection) {
        char chunk[64];
        long got = peerReceive(connection, chunk, sizeof chunk);
        request.assign(chunk, got > 0 ? static_cast<size_t>(got) : 0);
        peerSend(connection, "1 ok", 4);
    });
    Socket socket;
    socket.SetNoDelay(true);
    ASSERT_TRUE(socket.SocketOpen("localhost", &socket.handle, peer.Port()));
    ASSERT_GT(socket.handle, 0);
    std::string handle = std::to_string(socket.handle);
    ASSERT_TRUE(socket.SocketConnect(socket.handle, &socket.connected, peer.Port(), nullptr));
    EXPECT_TRUE(socket.connected);
    EXPECT_TRUE(socket.SocketConnect(socket.handle, &socket.connected, peer.Port(), nullptr))
        << "a connected socket is left alone";

    int32_t count = -1;
    ASSERT_TRUE(socket.SocketWrite(socket.handle, "GET /", 0, "127.0.0.1", &count));
    EXPECT_EQ(count, 5);
    char buffer[16] = {};
    bool disconnected = true;
    ASSERT_TRUE(socket.SocketRead(socket.handle, buffer, sizeof buffer, &disconnected, &count,
                                  "localhost"));
    EXPECT_FALSE(disconnected);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), "1 ok");
    EXPECT_FALSE(socket.SocketRead(socket.handle, buffer, sizeof buffer, &disconnected, &count,
                                   "localhost"));
    EXPECT_TRUE(disconnected);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(socket.Text(), "disconnect by localhost");
    ASSERT_TRUE(socket.SocketDisconnected(&socket.connected));
    EXPECT_FALSE(socket.connected);
    ASSERT_TRUE(socket.SocketClose(&socket.handle, true));
    EXPECT_EQ(socket.handle, 0);
    EXPECT_TRUE(socket.SocketClose(&socket.handle, true)) << "nothing left to close";
    EXPECT_EQ(request, "GET /");

    std::string host = shownText(socket.LocalHost());
    std::string address = shownText(socket.LocalAddress());
    EXPECT_EQ(address, dwTcpSocket::LastLocalAddress());

    std::vector<std::string> expected = {
        "127.0.0.1=localhost",
        "created socket " + handle + " for localhost:" + std::to_string(peer.Port()),
        host + " is domain=",
        host + "=" + address,
        "sending 5 bytes on socket " + handle + " to 127.0.0.1",
        "-------- incoming data on socket " + handle + " (",
        "disconnect by localhost",
        "closing socket " + handle,
    };
    ASSERT_EQ(socket.lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(socket.lines[i].text.find(expected[i]), 0u) << socket.lines[i].text;
    }
    EXPECT_EQ(socket.lines[1].label, "localhost");
    EXPECT_EQ(socket.lines[2].label, "SocketConnect");
    EXPECT_EQ(socket.lines[3].label, "dns local");
    EXPECT_EQ(socket.lines[5].label, "");
    EXPECT_EQ(socket.lines[5].colour, colourCyan);
    EXPECT_EQ(socket.lines[6].label, "info");
    EXPECT_EQ(socket.lines[6].colour, colourWhite);
    EXPECT_TRUE(socket.lines[6].forced);
}

// A quiet connect leaves the local address to whoever asks for it; the
// answer is the one a verbose connect shows.
TEST_F(TcpSocketTest, QuietConnectLooksUpTheLocalAddressWhenAsked) {
    LoopbackPeer peer([](int) {}, 2);
    Socket shown;
    ASSERT_TRUE(shown.SocketOpen("localhost", &shown.handle, peer.Port()));
    ASSERT_TRUE(shown.SocketConnect(shown.handle, &shown.connected, peer.Port(), nullptr));
    const std::string address = shownText(shown.LocalAddress());
    ASSERT_NE(shown.Line(shownText(shown.LocalHost()) + "=" + address), nullptr);

    Socket quiet;
    quiet.SetVerbose(false);
    ASSERT_TRUE(quiet.SocketOpen("localhost", &quiet.handle, peer.Port()));
    ASSERT_TRUE(quiet.SocketConnect(quiet.handle, &quiet.connected, peer.Port(), nullptr));
    EXPECT_TRUE(quiet.lines.empty());
    EXPECT_EQ(dwTcpSocket::LastLocalAddress(), address);
    EXPECT_EQ(shownText(quiet.LocalAddress()), address);
}

// How a failed read reads and shows: the peer's orderly close is news only to
// a verbose object; a reset and a time-out are errors.
TEST_F(TcpSocketTest, ReadFailures) {
    struct Row {
        const char* name;
        std::function<void(int)> peer;
        int32_t receiveTimeout;
        bool verbose;
        bool disconnected;
        const char* message;
        const char* shownAs; // label of the line shown; null: nothing shown
        int32_t colour;
    };
    auto closeAtOnce = [](int) {};
    auto abort = [](int connection) { resetPeerOnClose(connection); };
    auto keepOpen = [](int connection) { LoopbackPeer::ReadAll(connection); };
    const Row rows[] = {
        {"close, not verbose", closeAtOnce, 0, false, true, "disconnect by 127.0.0.1", nullptr, 0},
        {"close, verbose", closeAtOnce, 0, true, true, "disconnect by 127.0.0.1", "info",
         colourWhite},
        {"reset", abort, 0, false, false, "disconnect by 127.0.0.1", "error", colourRed},
        {"time-out", keepOpen, 100, false, false, "SocketRead( ) wsaErr: 10060 timed out [10060]",
         "error", colourRed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoopbackPeer peer(row.peer);
        Socket socket;
        socket.SetVerbose(row.verbose);
        socket.SetReceiveTimeout(row.receiveTimeout);
        ASSERT_TRUE(socket.Connect(peer.Port()));
        char buffer[8];
        bool disconnected = !row.disconnected;
        EXPECT_FALSE(socket.SocketRead(socket.handle, buffer, sizeof buffer, &disconnected, nullptr,
                                       "127.0.0.1"));
        EXPECT_EQ(disconnected, row.disconnected);
        EXPECT_EQ(socket.Text(), row.message);
        if (row.shownAs == nullptr) {
            EXPECT_TRUE(socket.lines.empty());
            continue;
        }
        ASSERT_FALSE(socket.lines.empty());
        EXPECT_EQ(socket.lines.back().label, row.shownAs);
        EXPECT_EQ(socket.lines.back().text, row.message);
        EXPECT_EQ(socket.lines.back().colour, row.colour);
        EXPECT_TRUE(socket.lines.back().forced);
    }
}

// A write to a peer that reset the connection fails with the socket-level
// message, shown as an error line although the object is not verbose.
TEST_F(TcpSocketTest, WriteAfterTheConnectionWasResetFails) {
    LoopbackPeer peer([](int connection) { resetPeerOnClose(connection); });
    Socket socket;
    socket.SetVerbose(false);
    ASSERT_TRUE(socket.Connect(peer.Port()));
    peer.Wait();
    ASSERT_TRUE(waitPeerReset(socket.handle, 5000));
    int32_t count = -1;
    EXPECT_FALSE(socket.SocketWrite(socket.handle, "GET /", 0, "127.0.0.1", &count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(socket.Text(), "socket send( ) wsaErr: 10054 disconnect");
    const TraceLine* shown = socket.Line("socket send( )");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->label, "socket");
    EXPECT_EQ(shown->colour, colourRed);
    EXPECT_TRUE(shown->forced);
}

#ifndef _WIN32
void ignoreSignal(int) {}

// Interrupts a send blocked in the writer thread, so that it returns a short
// count; the previous action is put back with the object.
class SendInterrupter {
  public:
    SendInterrupter() : writer_(pthread_self()) {
        struct sigaction handler {};
        handler.sa_handler = ignoreSignal;
        sigemptyset(&handler.sa_mask);
        sigaction(SIGUSR1, &handler, &previous_);
    }
    ~SendInterrupter() { sigaction(SIGUSR1, &previous_, nullptr); }
    SendInterrupter(const SendInterrupter&) = delete;
    SendInterrupter& operator=(const SendInterrupter&) = delete;

    void Interrupt() const { pthread_kill(writer_, SIGUSR1); }

  private:
    pthread_t writer_;
    struct sigaction previous_ {};
};
#else
// Windows has no signal that interrupts a blocked send: the block goes out
// in sends that the peer's reading lets through.
class SendInterrupter {
  public:
    void Interrupt() const {}
};
#endif

// The peer lets the client fill the socket buffers, interrupts the blocked
// send with a signal (so the send returns a short count), then reads all.
TEST_F(TcpSocketTest, WriteOfABlockLargerThanTheSocketBufferArrivesWhole) {
    const SendInterrupter interrupter;
    std::string block(2 * 1024 * 1024, '\0');
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<char>('a' + i % 23);
    }
    std::string received;
    LoopbackPeer peer([&received, &interrupter](int connection) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        interrupter.Interrupt();
        received = LoopbackPeer::ReadAll(connection);
    });
    Socket socket;
    ASSERT_TRUE(socket.Connect(peer.Port()));
    setPeerSendBuffer(socket.handle, 65536);
    int32_t count = 0;
    EXPECT_TRUE(socket.SocketWrite(socket.handle, block.data(), static_cast<int32_t>(block.size()),
                                   "127.0.0.1", &count));
    EXPECT_EQ(count, static_cast<int32_t>(block.size()));
    ASSERT_TRUE(socket.SocketClose(&socket.handle, false));
    peer.Wait();
    EXPECT_TRUE(received == block) << received.size() << " bytes arrived";
}

TEST_F(TcpSocketTest, TimeOutConnect) {
    LoopbackPeer peer([](int connection) { LoopbackPeer::ReadAll(connection); });
    Socket socket;
    socket.SetConnectTimeout(2, 0);
    ASSERT_TRUE(socket.Connect(peer.Port())) << socket.Text();
    EXPECT_FALSE(socket.timedOut);
    EXPECT_TRUE(peerSocketBlocks(socket.handle)) << "blocking again";

    int port = LoopbackPeer::ClosedPort();
    Socket refused;
    refused.SetVerbose(false);
    refused.SetConnectTimeout(0, 500);
    EXPECT_FALSE(refused.Connect(port));
    // A refusal ends the attempts at once and reads as a refusal, shown as
    // every failure that is not a time-out is.
    EXPECT_FALSE(refused.timedOut);
    EXPECT_EQ(refused.Text(), "socket connect refused, is server running? [10061] to 127.0.0.1:" +
                                  std::to_string(port));
    EXPECT_FALSE(refused.lines.empty());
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

TEST_F(TcpSocketTest, InterruptCloseTouchesNeitherTlsNorTheConsole) {
    std::string seen = "not run";
    LoopbackPeer peer([&seen](int connection) { seen = LoopbackPeer::ReadAll(connection); });
    Socket socket;
    ASSERT_TRUE(socket.Connect(peer.Port()));
    socket.lines.clear();
    socket.TlsSetMode(tlsModeClient, tlsMethodKeep);
    SocketHandle closed = socket.handle;
    socket.SetShuttingDown(true);
    EXPECT_TRUE(socket.SocketClose(&socket.handle, true));
    EXPECT_EQ(socket.handle, 0);
    EXPECT_FALSE(peerSocketIsOpen(closed)) << "the descriptor is closed";
    EXPECT_TRUE(socket.lines.empty());
    peer.Wait();
    EXPECT_EQ(seen, "");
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
        {10050, "x winsockErrStr here [10050]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        Area area("x");
        dwTcpSocket::WinsockErrorText(area.text, row.code);
        EXPECT_EQ(area.Text(), row.text);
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
