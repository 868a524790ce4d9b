#include "net/tls_test_client.h"

#include "net/tls_peer.h"
#include "support/loopback_peer.h"
#include "support/shown_text.h"
#include "support/temp_folder.h"
#include "support/wine_host.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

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
        // Wine's server may take the reset off the socket while it watches
        // it, and the handshake then meets an orderly close or a system
        // error without its code: a failed handshake all the same.
        const bool wineClose =
            c.reset && runningUnderWine() && startsWith(message, "openssl SSL_connect failure=-1,");
        EXPECT_TRUE(startsWith(message, c.expected) || wineClose) << message;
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
} // namespace
