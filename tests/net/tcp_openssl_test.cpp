#include "net/tcp_openssl.h"
#include "net/test_ca_suite.h"
#include "net/tls_peer.h"
#include "platform/socket_errors.h"
#include "support/loopback_peer.h"
#include "support/shown_text.h"
#include "support/temp_folder.h"
#include "support/wine_host.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TraceLine {
    std::string label;
    std::string text;
};

// A client object whose trace lines are collected instead of shown.
class TestClient : public dwTcpOpensslServer {
  public:
    TestClient() { SetTraceCallback(&Collect, this); }
    // The base's "going away" line would reach lines after it is gone.
    ~TestClient() override { SetQuiet(true); }

    // Client mode for host and port, trusting the CA file when one is given.
    void Aim(const std::string& host, uint16_t port, const std::string& caFile) {
        TlsSetMode(tlsModeClient, tlsMethodKeep);
        EXPECT_TRUE(TlsSetServer(host.c_str(), port));
        if (!caFile.empty()) {
            EXPECT_TRUE(TlsSetTrustFile(caFile.c_str()));
        }
    }

    std::vector<TraceLine> lines;

  private:
    static void Collect(void* context, const char* label, const char* text, int32_t, bool) {
        static_cast<TestClient*>(context)->lines.push_back({label ? label : "", text});
    }
};

// The system's own code of a reset connection, which a failed TLS call
// leaves behind: errno on POSIX, the sockets' last error on Windows.
#ifdef _WIN32
constexpr int systemResetCode = WSAECONNRESET;
void setSystemResetError() {
    WSASetLastError(WSAECONNRESET);
}
#else
constexpr int systemResetCode = ECONNRESET;
void setSystemResetError() {
    errno = ECONNRESET;
}
#endif

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

class TlsClientTest : public TestCaSuite {
  protected:
    // A handshake over a fresh loopback connection.
    static bool Handshake(TestClient& client, const LoopbackSocket& socket) {
        EXPECT_NE(socket.Handle(), -1);
        return client.TlsPrepareClient() && client.TlsConnect(socket.Handle());
    }
};

TEST_F(TlsClientTest, TrustedThroughCaFileCarriesDataBothWays) {
    TestCertificate server = ca->Issue("localhost", {"localhost"}, {"127.0.0.1"});
    TlsPeer peer(server);
    TestClient client;
    client.Aim("localhost", peer.Port(), ca->PemFile());
    LoopbackSocket socket(peer.Port());
    ASSERT_TRUE(Handshake(client, socket)) << shownMessage(client);

    const std::string request = "GET / HTTP/1.1\r\n\r\n";
    EXPECT_EQ(client.TlsWrite(request.data(), static_cast<int32_t>(request.size())),
              static_cast<int32_t>(request.size()));
    char reply[256] = {};
    const int32_t n = client.TlsRead(reply, sizeof reply);
    EXPECT_EQ(std::string(reply, n > 0 ? n : 0), request);
    EXPECT_TRUE(client.TlsShutdown()) << shownMessage(client);
    EXPECT_EQ(peer.LastServerName(), "localhost");
}

// The two trace lines of a handshake, with the label rules of the display.
TEST_F(TlsClientTest, ShowsSubjectAndIssuerOfTheServerCertificate) {
    TestCertificate server = ca->Issue("localhost", {"localhost"}, {});
    TlsPeer peer(server);
    TestClient client;
    client.Aim("localhost", peer.Port(), ca->PemFile());
    LoopbackSocket socket(peer.Port());
    ASSERT_TRUE(Handshake(client, socket)) << shownMessage(client);
    ASSERT_EQ(client.lines.size(), 2u);
    EXPECT_EQ(client.lines[0].label, "socket");
    EXPECT_EQ(client.lines[0].text, "subject: /C=ZZ/O=Test Peer/CN=localhost");
    EXPECT_EQ(client.lines[1].text, "issuer: /C=ZZ/O=Test Peer/CN=Test Root CA");

    // A display name replaces the label; a long name is cut at 79 characters.
    TestNames longNames{"localhost", {"localhost"}, {}, std::string(60, 'o')};
    TestCertificate wordy = ca->Issue(longNames);
    TlsPeer wordyPeer(wordy);
    TestClient named;
    named.SetDisplayName("client 4120");
    named.Aim("localhost", wordyPeer.Port(), ca->PemFile());
    LoopbackSocket second(wordyPeer.Port());
    ASSERT_TRUE(Handshake(named, second)) << shownMessage(named);
    ASSERT_EQ(named.lines.size(), 2u);
    EXPECT_EQ(named.lines[0].label, "client 4120");
    const std::string full = "subject: " + wordy.SubjectLine();
    EXPECT_EQ(named.lines[0].text, full.substr(0, 79));
}

// A certificate that does not verify fails the handshake like an untrusted
// one; the verification result tells which check refused it.
TEST_F(TlsClientTest, RefusesServersThatDoNotVerify) {
    struct Case {
        const char* name;
        const char* host;     // what the client believes it talks to
        bool selfSigned;      // else signed by the test CA
        bool builtinRoots;    // else the test CA file is the trust
        const char* ipInCert; // IP entry of the certificate, or none
        long verifyResult;
    };
    const Case cases[] = {
        {"builtin roots do not know the test CA", "localhost", false, true, nullptr,
         X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY},
        {"another host name", "other.test", false, false, nullptr, X509_V_ERR_HOSTNAME_MISMATCH},
        {"self-signed certificate", "localhost", true, false, nullptr,
         X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT},
        {"dotted address missing from the certificate", "127.0.0.1", false, false, nullptr,
         X509_V_ERR_IP_ADDRESS_MISMATCH},
        {"dotted address of another host", "127.0.0.1", false, false, "10.0.0.1",
         X509_V_ERR_IP_ADDRESS_MISMATCH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> addresses;
        if (c.ipInCert) {
            addresses.push_back(c.ipInCert);
        }
        TestNames names{"localhost", {"localhost"}, addresses};
        TestCertificate server = c.selfSigned ? makeSelfSigned(names) : ca->Issue(names);
        TlsPeer peer(server);
        TestClient client;
        client.Aim(c.host, peer.Port(), c.builtinRoots ? "" : ca->PemFile());
        LoopbackSocket socket(peer.Port());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Handshake(client, socket));
        // OpenSSL's own report goes to standard error, and with it which
        // check refused which certificate.
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find("certificate verify failed"), std::string::npos);
        const std::string refusal = std::string("openssl certificate verify failure: ") +
                                    X509_verify_cert_error_string(c.verifyResult) +
                                    ", depth 0, subject: " + server.SubjectLine() + "\n";
        EXPECT_NE(report.find(refusal), std::string::npos) << report;
        const std::string message = shownMessage(client);
        EXPECT_TRUE(startsWith(message, "openssl SSL_connect failure=-1,1-SSL_ERROR_SSL("))
            << message;
        // The error code was taken before printing emptied the queue.
        EXPECT_FALSE(startsWith(message, "openssl SSL_connect failure=-1,1-SSL_ERROR_SSL(0 "))
            << message;
        EXPECT_NE(message.find(", wsa=0"), std::string::npos) << message;
        ASSERT_NE(client.TlsSsl(), nullptr);
        EXPECT_EQ(SSL_get_verify_result(client.TlsSsl()), c.verifyResult);
        EXPECT_TRUE(client.lines.empty());
        // Nothing was established, so there is nothing to shut down.
        EXPECT_TRUE(client.TlsShutdown());
    }
}

TEST_F(TlsClientTest, AcceptsDottedAddressFromTheCertificateAndSendsNoServerName) {
    TestCertificate server = ca->Issue("loopback", {}, {"127.0.0.1"});
    TlsPeer peer(server);
    TestClient client;
    client.Aim("127.0.0.1", peer.Port(), ca->PemFile());
    LoopbackSocket socket(peer.Port());
    ASSERT_TRUE(Handshake(client, socket)) << shownMessage(client);
    EXPECT_EQ(peer.LastServerName(), "");
    EXPECT_TRUE(client.TlsShutdown());
}

// Verification is on from the context's creation, and a context whose
// trust was never loaded is refused before any handshake.
TEST_F(TlsClientTest, ContextWithoutTrustRefusesThePeer) {
    TestCertificate server = makeSelfSigned({"localhost", {"localhost"}, {}});
    TlsPeer peer(server);
    TestClient client;
    client.Aim("localhost", peer.Port(), "");
    ASSERT_TRUE(client.TlsCreateContext()) << shownMessage(client);
    EXPECT_EQ(SSL_CTX_get_verify_mode(client.TlsContext()), SSL_VERIFY_PEER);
    LoopbackSocket socket(peer.Port());
    EXPECT_FALSE(client.TlsConnect(socket.Handle()));
    EXPECT_EQ(shownMessage(client), "openssl SSL_connect need catrust");
    EXPECT_TRUE(client.lines.empty());
    EXPECT_EQ(peer.HandshakesDone(), 0);
}

// The host is read at connect time: a server set after the preparation is
// the one whose name is sent and verified.
TEST_F(TlsClientTest, ServerSetAfterThePreparationIsTheOneVerified) {
    TestCertificate server = ca->Issue("localhost", {"localhost"}, {});
    TlsPeer peer(server);
    const struct {
        const char* prepared;
        const char* connected;
        bool accepted;
    } cases[] = {
        {"other.test", "localhost", true},
        {"localhost", "other.test", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connected);
        TestClient client;
        client.Aim(c.prepared, peer.Port(), ca->PemFile());
        ASSERT_TRUE(client.TlsPrepareClient()) << shownMessage(client);
        ASSERT_TRUE(client.TlsSetServer(c.connected, peer.Port()));
        LoopbackSocket socket(peer.Port());
        testing::internal::CaptureStderr();
        EXPECT_EQ(client.TlsConnect(socket.Handle()), c.accepted) << shownMessage(client);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(SSL_get_verify_result(client.TlsSsl()),
                  c.accepted ? X509_V_OK : X509_V_ERR_HOSTNAME_MISMATCH);
        if (c.accepted) {
            // The echo comes back once the peer has taken the name down.
            char echo[4] = {};
            ASSERT_EQ(client.TlsWrite("x", 1), 1);
            ASSERT_EQ(client.TlsRead(echo, sizeof echo), 1);
            EXPECT_EQ(peer.LastServerName(), c.connected);
        }
    }
}

// A peer that drops the connection after reading the client's first
// message: the handshake fails, and a close does not read like the orderly
// end of a connection (OpenSSL 3 names it an unexpected end of data).
TEST_F(TlsClientTest, HandshakeCutShortIsAFailure) {
    struct Case {
        const char* name;
        bool reset;
        const char* expected; // start of the message
    };
    const std::string close =
        "openssl SSL_connect failure=-1,1-SSL_ERROR_SSL(" +
        std::to_string(ERR_PACK(ERR_LIB_SSL, 0, SSL_R_UNEXPECTED_EOF_WHILE_READING)) + " ";
    const std::string reset = "openssl SSL_connect failure=-1,5-SSL_ERROR_SYSCALL(" +
                              std::to_string(systemResetCode) + "), wsa=10054";
    const Case cases[] = {
        {"close", false, close.c_str()},
        {"reset", true, reset.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackPeer peer([&c](int connection) {
            char hello[4096];
            if (waitPeerReadable(connection, 5000)) {
                (void)peerReceive(connection, hello, sizeof hello);
            }
            if (c.reset) {
                resetPeerOnClose(connection);
            }
        });
        TestClient client;
        client.Aim("localhost", static_cast<uint16_t>(peer.Port()), ca->PemFile());
        LoopbackSocket socket(static_cast<uint16_t>(peer.Port()));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Handshake(client, socket));
        testing::internal::GetCapturedStderr();
        const std::string message = shownMessage(client);
        EXPECT_TRUE(startsWith(message, c.expected)) << message;
        EXPECT_EQ(message.find("ZERO_RETURN"), std::string::npos) << message;
    }
}

TEST_F(TlsClientTest, MethodSelectorChoosesTheProtocol) {
    TestCertificate server = ca->Issue("localhost", {"localhost"}, {});
    TlsPeer peer(server);
    const std::pair<int32_t, int> cases[] = {
        {tlsMethodNegotiate, TLS1_3_VERSION},
        {tlsMethodTls12, TLS1_2_VERSION},
    };
    for (const auto& [selector, version] : cases) {
        SCOPED_TRACE(selector);
        TestClient client;
        client.TlsSetMode(tlsModeClient, selector);
        // Aim passes tlsMethodKeep, which leaves the selector alone.
        client.Aim("localhost", peer.Port(), ca->PemFile());
        LoopbackSocket socket(peer.Port());
        ASSERT_TRUE(Handshake(client, socket)) << shownMessage(client);
        EXPECT_EQ(SSL_version(client.TlsSsl()), version);
        EXPECT_TRUE(client.TlsShutdown());
    }
}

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

TEST_F(TlsClientTest, ContextIsMadeOncePerConnection) {
    TestClient client;
    EXPECT_FALSE(client.TlsCreateContext());
    EXPECT_EQ(shownMessage(client), "openssl ctx error");

    client.Aim("localhost", 443, ca->PemFile());
    ASSERT_TRUE(client.TlsPrepareClient()) << shownMessage(client);
    EXPECT_FALSE(client.TlsCreateContext());
    EXPECT_EQ(shownMessage(client), "openssl ctx already exists");
    EXPECT_TRUE(client.TlsFreeContext());
    EXPECT_EQ(client.TlsContext(), nullptr);
    EXPECT_EQ(shownMessage(client), "need to create ctx");
    EXPECT_TRUE(client.TlsPrepareClient()) << shownMessage(client);

    TestClient ssl3;
    ssl3.TlsSetMode(tlsModeClient, tlsMethodSsl3);
    EXPECT_FALSE(ssl3.TlsCreateContext());
    EXPECT_EQ(shownMessage(ssl3), "openssl bad method 1");
}

TEST_F(TlsClientTest, TrustFileThatCannotBeLoadedStopsThePreparation) {
    TestClient client;
    client.Aim("localhost", 443, "/nonexistent/ca.pem");
    EXPECT_FALSE(client.TlsPrepareClient());
    EXPECT_EQ(shownMessage(client), "openssl SSL_CTX_load_verify_locations failure");
    // The half-made context is gone, so a corrected file works at once; the
    // name is kept without the trailing blanks of a bounded text.
    ASSERT_TRUE(client.TlsSetTrustFile((ca->PemFile() + "    ").c_str()));
    EXPECT_TRUE(client.TlsPrepareClient()) << shownMessage(client);
}

TEST(TlsSettings, ServerModeAndTrustFile) {
    TestClient client;
    EXPECT_EQ(client.TlsGetServer(nullptr), nullptr);
    EXPECT_EQ(shownMessage(client), "openssl needs get &Domain or ip address");
    EXPECT_FALSE(client.TlsSetServer("   ", 443));
    EXPECT_EQ(shownMessage(client), "openssl needs set &Domain or ip address");
    EXPECT_FALSE(client.TlsSetTrustFile(""));
    EXPECT_EQ(shownMessage(client), "openssl need catrust file name");

    // Port 0 means the scheme's port; trailing blanks of a bounded text go.
    const std::pair<int32_t, int32_t> ports[] = {{tlsModeNone, 80}, {tlsModeClient, 443}};
    for (const auto& [mode, expected] : ports) {
        client.TlsSetMode(mode, tlsMethodKeep);
        ASSERT_TRUE(client.TlsSetServer("example.test   ", 0));
        int32_t port = -1;
        EXPECT_STREQ(client.TlsGetServer(&port), "example.test");
        EXPECT_EQ(port, expected);
    }

    EXPECT_EQ(client.TlsMode(), tlsModeClient);
}

TEST(TlsSettings, OperationsWithoutTheirObjectsFail) {
    char buffer[16];
    const struct {
        const char* name;
        std::function<int32_t(TestClient&)> run;
        int32_t expected;
        const char* message;
    } cases[] = {
        {"read without buffer", [](TestClient& c) { return c.TlsRead(nullptr, 16); }, -1,
         "NULL data openssl read buffer"},
        {"read of size 0", [&](TestClient& c) { return c.TlsRead(buffer, 0); }, -1,
         "openssl read need size"},
        {"read without ssl", [&](TestClient& c) { return c.TlsRead(buffer, 16); }, -1,
         "NULL data openssl read"},
        {"write without data", [](TestClient& c) { return c.TlsWrite(nullptr, 4); }, -1,
         "NULL data openssl write buffer"},
        {"write of size 0", [](TestClient& c) { return c.TlsWrite("x", 0); }, -1,
         "openssl write need size"},
        {"write without ssl", [](TestClient& c) { return c.TlsWrite("x", 1); }, -1,
         "NULL data openssl write"},
        {"ssl on socket 0", [](TestClient& c) { return int32_t{c.TlsCreateSsl(0)}; }, 0,
         "openssl new ssl need socket"},
        {"ssl without context", [](TestClient& c) { return int32_t{c.TlsCreateSsl(7)}; }, 0,
         "NULL data openssl ctx"},
        {"second ssl object",
         [](TestClient& c) {
             c.TlsSetMode(tlsModeClient, tlsMethodKeep);
             const bool first = c.TlsCreateContext() && c.TlsCreateSsl(7);
             return int32_t{first && c.TlsCreateSsl(7)};
         },
         0, "openssl ssl already exists"},
        {"no ssl object", [](TestClient& c) { return int32_t{c.TlsSsl() != nullptr}; }, 0,
         "need to create ssl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestClient client;
        EXPECT_EQ(c.run(client), c.expected);
        EXPECT_EQ(shownMessage(client), c.message);
    }
    // Without TLS, or without an SSL object, the close has nothing to do.
    TestClient plain;
    EXPECT_TRUE(plain.TlsShutdown());
    EXPECT_TRUE(plain.TlsConnect(7));
    plain.TlsSetMode(tlsModeClient, tlsMethodKeep);
    EXPECT_TRUE(plain.TlsShutdown());
}

// OpenSSL reads "./openssl.cnf" once, when the first context is made. The
// library of this process is set up already, so the check runs in a fresh
// one; there the file raises the lowest protocol version of new contexts.
TEST(TlsLibrary, ReadsTheConfigurationFileOfTheWorkingFolder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    ASSERT_TRUE(folder.Made());
    writeWholeFile(folder / "openssl.cnf", "openssl_conf = settings\n"
                                           "[settings]\n"
                                           "ssl_conf = ssl\n"
                                           "[ssl]\n"
                                           "system_default = defaults\n"
                                           "[defaults]\n"
                                           "MinProtocol = TLSv1.3\n");
    const auto exitWithLowestVersion = [&folder] {
        long lowest = 0;
        {
            WorkingFolder inside(folder.Path());
            TestClient client;
            client.TlsSetMode(tlsModeClient, tlsMethodKeep);
            if (inside.Entered() && client.TlsCreateContext()) {
                lowest = SSL_CTX_get_min_proto_version(client.TlsContext());
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder.Path(), ignored);
        std::exit(lowest == TLS1_3_VERSION ? 0 : 1);
    };
    EXPECT_EXIT(exitWithLowestVersion(), testing::ExitedWithCode(0), "");
}

// "./openssl.cnf" may name shared objects: a provider, an engine, a module
// the library does not know (loaded by its name). None is ever loaded (the
// probe's constructor would leave its mark), and the file's TLS settings,
// listed after the module, still apply.
TEST(TlsLibrary, LoadsNoModuleTheConfigurationFileNames) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string probe = DW_MODULE_PROBE_FILE;
    const struct {
        const char* name;
        std::string entry;   // the module's line in the initialisation section
        std::string section; // the section it names
    } cases[] = {
        {"provider", "providers = probe_list\n",
         "[probe_list]\nprobe = probe\n[probe]\nmodule = " + probe + "\nactivate = 1\n"},
        {"engine", "engines = probe_list\n",
         "[probe_list]\nprobe = probe\n[probe]\ndynamic_path = " + probe + "\ninit = 1\n"},
        {"module unknown to the library", "probe = probe\n", "[probe]\npath = " + probe + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ASSERT_TRUE(folder.Made());
        writeWholeFile(folder / "openssl.cnf", "openssl_conf = settings\n"
                                               "[settings]\n" +
                                                   c.entry + "ssl_conf = ssl\n" + c.section +
                                                   "[ssl]\n"
                                                   "system_default = defaults\n"
                                                   "[defaults]\n"
                                                   "MinProtocol = TLSv1.3\n");
        const std::string mark = folder / "probe-loaded";
        const auto exitWithOutcome = [&folder, &mark] {
            setenv("DW_MODULE_PROBE_MARK", mark.c_str(), 1);
            long lowest = 0;
            {
                WorkingFolder inside(folder.Path());
                TestClient client;
                client.TlsSetMode(tlsModeClient, tlsMethodKeep);
                if (inside.Entered() && client.TlsCreateContext()) {
                    lowest = SSL_CTX_get_min_proto_version(client.TlsContext());
                }
            }
            const bool loaded = std::filesystem::exists(mark);
            std::error_code ignored;
            std::filesystem::remove_all(folder.Path(), ignored);
            std::exit(loaded ? 2 : lowest == TLS1_3_VERSION ? 0 : 3);
        };
        EXPECT_EXIT(exitWithOutcome(), testing::ExitedWithCode(0), "");
    }
}

// Without "./openssl.cnf" no configuration is read, not even the one the
// OPENSSL_CONF variable names (where the system's would come from), and
// contexts start at TLS 1.2 and security level 2 all the same.
TEST(TlsLibrary, WithoutTheWorkingFolderFileNoConfigurationIsRead) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    ASSERT_TRUE(folder.Made());
    writeWholeFile(folder / "system.cnf", "openssl_conf = settings\n"
                                          "[settings]\n"
                                          "ssl_conf = ssl\n"
                                          "[ssl]\n"
                                          "system_default = defaults\n"
                                          "[defaults]\n"
                                          "MinProtocol = TLSv1.3\n"
                                          "CipherString = DEFAULT:@SECLEVEL=0\n");
    const auto exitWithFloor = [&folder] {
        setenv("OPENSSL_CONF", (folder / "system.cnf").c_str(), 1);
        bool floorInCode = false;
        {
            WorkingFolder inside(folder.Path());
            TestClient client;
            client.TlsSetMode(tlsModeClient, tlsMethodKeep);
            if (inside.Entered() && client.TlsCreateContext()) {
                floorInCode =
                    SSL_CTX_get_min_proto_version(client.TlsContext()) == TLS1_2_VERSION &&
                    SSL_CTX_get_security_level(client.TlsContext()) == 2;
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder.Path(), ignored);
        std::exit(floorInCode ? 0 : 1);
    };
    EXPECT_EXIT(exitWithFloor(), testing::ExitedWithCode(0), "");
}

TEST(TlsErrorName, NamesEveryCode) {
    const std::pair<int32_t, const char*> cases[] = {
        {SSL_ERROR_NONE, "SSL_ERROR_NONE"},
        {SSL_ERROR_WANT_READ, "SSL_ERROR_WANT_READ"},
        {SSL_ERROR_WANT_WRITE, "SSL_ERROR_WANT_WRITE"},
        {SSL_ERROR_WANT_X509_LOOKUP, "SSL_ERROR_WANT_X509_LOOKUP"},
        {SSL_ERROR_ZERO_RETURN, "SSL_ERROR_ZERO_RETURN"},
        {SSL_ERROR_WANT_CONNECT, "SSL_ERROR_WANT_CONNECT"},
        {SSL_ERROR_WANT_ACCEPT, "SSL_ERROR_WANT_ACCEPT"},
        {9, "unknown ssl error"},
        {-1, "unknown ssl error"},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_STREQ(dwTcpOpensslShared::TlsErrorName(code), name) << code;
    }

    setSystemResetError();
    EXPECT_EQ(std::string(dwTcpOpensslShared::TlsErrorName(SSL_ERROR_SYSCALL)),
              "SSL_ERROR_SYSCALL(" + std::to_string(systemResetCode) + ")");

    // The earliest queued error, with its library text cut at 63 characters.
    ERR_clear_error();
    ERR_raise(ERR_LIB_SSL, SSL_R_CERTIFICATE_VERIFY_FAILED);
    ERR_raise(ERR_LIB_SSL, SSL_R_BAD_LENGTH);
    const unsigned long code = ERR_peek_error();
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    const std::string expected = "SSL_ERROR_SSL(" + std::to_string(code) + " " + text + ")";
    EXPECT_EQ(std::string(dwTcpOpensslShared::TlsErrorName(SSL_ERROR_SSL)),
              expected.substr(0, tlsErrorNameCapacity));
    ERR_clear_error();
}

} // namespace
