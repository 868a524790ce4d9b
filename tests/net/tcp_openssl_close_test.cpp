// The end of a TLS connection: the server's close or reset, and our own
// close notification.
#include "net/tls_test_client.h"

#include "net/tls_peer.h"
#include "platform/socket_errors.h"
#include "support/shown_text.h"
#include "support/wine_host.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// The end of the data reads as 0 whether or not the server said goodbye,
// and the close afterwards succeeds in both cases.
TEST_F(TlsClientTest, ServerCloseEndsTheDataWithOrWithoutNotification) {
    TestCertificate server = ca->Issue("localhost", {"localhost"}, {});
    for (bool closeNotify : {true, false}) {
        SCOPED_TRACE(closeNotify ? "close notification" : "plain close");
        TlsPeer peer(server, TlsPeer::ReplyOnce("1 done", closeNotify));
        TestClient client;
        client.Aim("localhost", peer.Port(), ca->PemFile());
        LoopbackSocket socket(peer.Port());
        ASSERT_TRUE(Handshake(client, socket)) << shownMessage(client);
        ASSERT_EQ(client.TlsWrite("ping", 4), 4);
        char reply[64] = {};
        ASSERT_EQ(client.TlsRead(reply, sizeof reply), 6);
        EXPECT_STREQ(reply, "1 done");
        EXPECT_EQ(client.TlsRead(reply, sizeof reply), 0);
        EXPECT_EQ(shownMessage(client), "openssl SSL_read failure=0,6-SSL_ERROR_ZERO_RETURN");
        EXPECT_TRUE(client.TlsShutdown()) << shownMessage(client);
    }
}

// A reset reads as a failure with the socket layer's code for it, and
// leaves nothing to shut down.
TEST_F(TlsClientTest, ResetByTheServerIsReportedWithItsSocketError) {
    if (runningUnderWine()) {
        // Wine's server may take the reset off the socket while it watches
        // it, and the read then sees an orderly close.
        GTEST_SKIP() << "Wine reads a reset as an orderly close at times";
    }
    TestCertificate server = ca->Issue("localhost", {"localhost"}, {});
    TlsPeer peer(server, TlsPeer::ResetAfterRead());
    TestClient client;
    client.Aim("localhost", peer.Port(), ca->PemFile());
    LoopbackSocket socket(peer.Port());
    ASSERT_TRUE(Handshake(client, socket)) << shownMessage(client);
    ASSERT_EQ(client.TlsWrite("ping", 4), 4);
    char reply[64];
    setSocketLastError(0);
    EXPECT_EQ(client.TlsRead(reply, sizeof reply), -1);
    EXPECT_EQ(shownMessage(client), "openssl SSL_read failure=-1,5-SSL_ERROR_SYSCALL(" +
                                        std::to_string(systemResetCode) + ")");
    EXPECT_EQ(socketLastError(), socketErrorConnectionReset);
    EXPECT_TRUE(client.TlsShutdown()) << shownMessage(client);
}

// Scripted SSL_shutdown results: the call count and outcome of TlsShutdown.
std::vector<int> shutdownScript;
int shutdownCalls = 0;

int scriptedShutdown(SSL*) {
    const int at = shutdownCalls++;
    return at < static_cast<int>(shutdownScript.size()) ? shutdownScript[at] : 0;
}

// One call sends our close notification; the peer's answer is not waited for.
TEST_F(TlsClientTest, ShutdownSendsTheNotificationOnce) {
    struct Case {
        const char* name;
        std::vector<int> results; // then 0 for ever
        bool succeeds;
        const char* message;
    };
    const Case cases[] = {
        {"both notifications done", {1}, true, ""},
        {"ours sent, the peer's not yet seen", {0, 1}, true, ""},
        {"ours not sent", {-1}, false, "SSL_shutdown failure"},
    };
    TestCertificate server = ca->Issue("localhost", {"localhost"}, {});
    TlsPeer peer(server);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestClient client;
        client.Aim("localhost", peer.Port(), ca->PemFile());
        LoopbackSocket socket(peer.Port());
        ASSERT_TRUE(Handshake(client, socket)) << shownMessage(client);
        shutdownScript = c.results;
        shutdownCalls = 0;
        EXPECT_EQ(client.TlsShutdownWith(scriptedShutdown), c.succeeds);
        EXPECT_EQ(shutdownCalls, 1);
        if (!c.succeeds) {
            EXPECT_EQ(shownMessage(client), c.message);
        }
    }
}

// A peer that takes our close notification but neither answers nor closes
// (it waits for the client to close first) does not hold the close.
TEST_F(TlsClientTest, ShutdownDoesNotWaitForASilentPeer) {
    TestCertificate server = ca->Issue("localhost", {"localhost"}, {});
    TlsPeer peer(server, TlsPeer::HoldAfterCloseNotify());
    TestClient client;
    client.Aim("localhost", peer.Port(), ca->PemFile());
    LoopbackSocket socket(peer.Port());
    ASSERT_TRUE(Handshake(client, socket)) << shownMessage(client);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(client.TlsShutdown()) << shownMessage(client);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}
} // namespace
