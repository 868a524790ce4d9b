// TLS settings, the context and SSL objects and their failures, and the
// names of OpenSSL's error codes.
#include "net/tls_test_client.h"

#include "support/shown_text.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <functional>
#include <string>
#include <utility>

namespace {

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
