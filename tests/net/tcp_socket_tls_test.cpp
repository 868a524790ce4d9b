// The socket layer in TLS client mode, against loopback TLS peers.

#include "net/tcp_socket.h"
#include "net/test_ca_suite.h"
#include "net/tls_peer.h"
#include "support/trace_recorder.h"

#include "support/peer_sockets.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <string>
#include <vector>

namespace {

// A TLS client on the socket layer whose trace lines are recorded.
class TlsSocket : public dwTcpSocket {
  public:
    TlsSocket(uint16_t peerPort, const std::string& caFile) : port(peerPort) {
        SetTraceCallback(recordTraceLine, &lines);
        TlsSetMode(tlsModeClient, tlsMethodKeep);
        EXPECT_TRUE(TlsSetServer("localhost", peerPort));
        EXPECT_TRUE(TlsSetTrustFile(caFile.c_str()));
    }
    ~TlsSocket() override {
        if (handle != 0) {
            (void)SocketClose(&handle, true);
        }
        SetQuiet(true);
    }

    // The client layer's connect: fresh trust, open, connect.
    bool Connect() {
        return TlsPrepareClient() && SocketOpen("localhost", &handle, port) &&
               SocketConnect(handle, &connected, port, nullptr);
    }
    std::string Text() const { return shownText(Message()); }
    bool HasLine(const std::string& start) const {
        for (const TraceLine& line : lines) {
            if (line.text.compare(0, start.size(), start) == 0) {
                return true;
            }
        }
        return false;
    }

    int32_t port;
    std::vector<TraceLine> lines;
    SocketHandle handle = 0;
    bool connected = false;
};

class TcpSocketTlsTest : public TestCaSuite {};

TEST_F(TcpSocketTlsTest, ExchangeAndCloseOverTls) {
    TestCertificate server = ca->Issue("localhost", {"localhost"}, {"127.0.0.1"});
    TlsPeer peer(server);
    TlsSocket socket(peer.Port(), ca->PemFile());
    ASSERT_TRUE(socket.Connect()) << socket.Text();
    EXPECT_TRUE(socket.HasLine("subject: /C=ZZ/O=Test Peer/CN=localhost"));

    // With partial writes allowed OpenSSL hands over one record at a time,
    // so the whole block arrives only if every rest is written again.
    SSL_set_mode(socket.TlsSsl(), SSL_MODE_ENABLE_PARTIAL_WRITE);
    const std::string request(100000, 'r'); // several TLS records
    int32_t count = 0;
    ASSERT_TRUE(socket.SocketWrite(socket.handle, request.data(),
                                   static_cast<int32_t>(request.size()), "127.0.0.1", &count));
    EXPECT_EQ(count, static_cast<int32_t>(request.size()));
    std::string echoed;
    char buffer[65536];
    while (echoed.size() < request.size()) {
        bool disconnected = false;
        ASSERT_TRUE(socket.SocketRead(socket.handle, buffer, sizeof buffer, &disconnected, &count,
                                      "localhost"))
            << socket.Text();
        echoed.append(buffer, static_cast<size_t>(count));
    }
    EXPECT_EQ(echoed, request);

    SocketHandle closed = socket.handle;
    ASSERT_TRUE(socket.SocketClose(&socket.handle, true)) << socket.Text();
    EXPECT_FALSE(peerSocketIsOpen(closed));
    EXPECT_EQ(socket.TlsContext(), nullptr) << "freed; the next connection makes a new one";

    // The same object connects again.
    ASSERT_TRUE(socket.Connect()) << socket.Text();
    ASSERT_TRUE(socket.SocketClose(&socket.handle, true)) << socket.Text();
}

TEST_F(TcpSocketTlsTest, ServerClosingEndsTheReply) {
    TestCertificate server = ca->Issue("localhost", {"localhost"}, {});
    for (bool closeNotify : {true, false}) {
        SCOPED_TRACE(closeNotify);
        TlsPeer peer(server, TlsPeer::ReplyOnce("1 ok", closeNotify));
        TlsSocket socket(peer.Port(), ca->PemFile());
        ASSERT_TRUE(socket.Connect()) << socket.Text();
        ASSERT_TRUE(socket.SocketWrite(socket.handle, "GET /", 0, "127.0.0.1", nullptr));
        char buffer[64];
        int32_t count = 0;
        bool disconnected = true;
        ASSERT_TRUE(socket.SocketRead(socket.handle, buffer, sizeof buffer, &disconnected, &count,
                                      "localhost"));
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), "1 ok");
        EXPECT_FALSE(socket.SocketRead(socket.handle, buffer, sizeof buffer, &disconnected, &count,
                                       "localhost"));
        EXPECT_TRUE(disconnected);
        EXPECT_EQ(socket.Text(), "disconnect by localhost");
    }
}

// An expired receive time-out reads as it does without TLS.
TEST_F(TcpSocketTlsTest, ReceiveTimeOutReadsAsTimedOut) {
    TestCertificate server = ca->Issue("localhost", {"localhost"}, {});
    TlsPeer peer(server); // waits for data that never comes
    TlsSocket socket(peer.Port(), ca->PemFile());
    socket.SetVerbose(false);
    socket.SetReceiveTimeout(100);
    ASSERT_TRUE(socket.Connect()) << socket.Text();
    char buffer[64];
    bool disconnected = true;
    EXPECT_FALSE(socket.SocketRead(socket.handle, buffer, sizeof buffer, &disconnected, nullptr,
                                   "localhost"));
    EXPECT_FALSE(disconnected);
    EXPECT_EQ(socket.Text(), "SocketRead( ) wsaErr: 10060 timed out [10060]");
}

TEST_F(TcpSocketTlsTest, RefusedCertificateFailsTheConnect) {
    TestCertificate server = ca->Issue("other.example", {"other.example"}, {});
    TlsPeer peer(server);
    TlsSocket socket(peer.Port(), ca->PemFile());
    socket.SetVerbose(false);
    EXPECT_FALSE(socket.Connect());
    EXPECT_EQ(socket.Text().rfind("openssl SSL_connect failure=-1,1-SSL_ERROR_SSL(", 0), 0u)
        << socket.Text();
    ASSERT_EQ(socket.lines.size(), 1u) << "shown as an error line";
    EXPECT_EQ(socket.lines[0].colour, colourRed);
}

// A name that does not resolve fails after TlsPrepareClient made the
// context; the failed open frees it, so the retry on the same object is not
// refused with "openssl ctx already exists". Closing a handle that was never
// opened frees a prepared context as well.
TEST_F(TcpSocketTlsTest, FailedOpenLeavesNothingThatBlocksTheRetry) {
    TestCertificate server = ca->Issue("localhost", {"localhost"}, {});
    TlsPeer peer(server);
    TlsSocket socket(peer.Port(), ca->PemFile());
    socket.SetVerbose(false);
    ASSERT_TRUE(socket.TlsPrepareClient()) << socket.Text();
    EXPECT_FALSE(socket.SocketOpen("HTTP://localhost", &socket.handle, socket.port));
    EXPECT_EQ(socket.Text(), "server not found: HTTP://localhost");
    EXPECT_EQ(socket.TlsContext(), nullptr);
    ASSERT_TRUE(socket.Connect()) << socket.Text();
    EXPECT_TRUE(socket.HasLine("subject: /C=ZZ/O=Test Peer/CN=localhost"));
    ASSERT_TRUE(socket.SocketClose(&socket.handle, true)) << socket.Text();

    ASSERT_TRUE(socket.TlsPrepareClient()) << socket.Text();
    SocketHandle never = 0;
    EXPECT_TRUE(socket.SocketClose(&never, true));
    EXPECT_EQ(socket.TlsContext(), nullptr);
}

// A peer that aborts the connection makes the TLS close fail; the socket
// is closed all the same and the TLS objects are freed.
TEST_F(TcpSocketTlsTest, FailedTlsCloseStillClosesTheSocket) {
    TestCertificate server = ca->Issue("localhost", {"localhost"}, {});
    TlsPeer peer(server, [](SSL* ssl) { resetPeerOnClose(SSL_get_fd(ssl)); });
    TlsSocket socket(peer.Port(), ca->PemFile());
    socket.SetVerbose(false);
    ASSERT_TRUE(socket.Connect()) << socket.Text();
    // Only the reset wakes a poll for no events (not the peer's session
    // tickets).
    ASSERT_TRUE(waitPeerReset(socket.handle, 5000));

    SocketHandle closed = socket.handle;
    bool done = socket.SocketClose(&socket.handle, true);
    EXPECT_EQ(socket.handle, 0);
    EXPECT_FALSE(peerSocketIsOpen(closed)) << "the socket is not leaked";
    EXPECT_FALSE(done);
    EXPECT_EQ(socket.Text(), "SSL_shutdown failure");
    EXPECT_EQ(socket.TlsSsl(), nullptr);
    EXPECT_EQ(socket.TlsContext(), nullptr);
}

// The interrupt path runs inside a signal handler while the main flow may be
// reading through the SSL object: it closes the descriptor and nothing else.
// The peer sees the connection end without a close notification.
TEST_F(TcpSocketTlsTest, InterruptCloseLeavesTheTlsObjectsAlone) {
    TestCertificate server = ca->Issue("localhost", {"localhost"}, {});
    bool notified = true;
    {
        TlsPeer peer(server, [&notified](SSL* ssl) {
            char chunk[64];
            const int n = SSL_read(ssl, chunk, sizeof chunk);
            notified = n == 0 && SSL_get_error(ssl, n) == SSL_ERROR_ZERO_RETURN;
        });
        TlsSocket socket(peer.Port(), ca->PemFile());
        ASSERT_TRUE(socket.Connect()) << socket.Text();
        socket.lines.clear();
        SSL* ssl = socket.TlsSsl();

        SocketHandle closed = socket.handle;
        socket.SetShuttingDown(true);
        EXPECT_TRUE(socket.SocketClose(&socket.handle, true));
        EXPECT_EQ(socket.handle, 0);
        EXPECT_FALSE(peerSocketIsOpen(closed));
        EXPECT_EQ(socket.TlsSsl(), ssl) << "left to the main flow, or freed with the object";
        EXPECT_NE(socket.TlsContext(), nullptr);
        EXPECT_TRUE(socket.lines.empty());
    } // the peer has seen the end of the connection once it is gone
    EXPECT_FALSE(notified) << "no close notification from inside a signal handler";
}

} // namespace
