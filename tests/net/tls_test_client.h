#pragma once
// A TLS client object of the tests, whose trace lines are recorded instead of
// shown, and the suite of TLS client tests that share one throwaway CA.

#include "net/tcp_openssl.h"
#include "net/test_ca_suite.h"
#include "support/loopback_peer.h"
#include "support/trace_recorder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

// A client object whose trace lines are collected instead of shown.
class TestClient : public dwTcpOpensslServer {
  public:
    TestClient() { SetTraceCallback(recordTraceLine, &lines); }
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
};

// The system's own code of a reset connection, which a failed TLS call
// leaves behind: errno on POSIX, the sockets' last error on Windows.
#ifdef _WIN32
constexpr int systemResetCode = WSAECONNRESET;
inline void setSystemResetError() {
    WSASetLastError(WSAECONNRESET);
}
#else
constexpr int systemResetCode = ECONNRESET;
inline void setSystemResetError() {
    errno = ECONNRESET;
}
#endif

inline bool startsWith(const std::string& text, const std::string& prefix) {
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
