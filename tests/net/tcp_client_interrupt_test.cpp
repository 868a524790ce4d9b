// Ctrl-C during an exchange, in a child process: the interrupt closes the
// socket from inside the signal handler, the blocked read wakes, and the
// process shows "interrupt, client going down" as its last line and ends
// with the close's status.

#include "net/http_client.h"

#include "net/exchange_peer.h"
#include "net/tls_peer.h"
#include "support/child_process.h"
#include "support/loopback_peer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <regex>
#include <string>
#include <thread>

namespace {

using Clock = ChildProcess::Clock;

// The last line of the output (without its line end).
std::string lastLine(const std::string& output) {
    std::string text = output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    const size_t start = text.find_last_of('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

// A trace line: 12-hour time stamp, "client <pid>:" at column 10, the text
// from column 24.
const std::regex goingDownLine(
    "[ 1][0-9]:[0-5][0-9]:[0-5][0-9][ap] client [0-9]+: +interrupt, client going down");

// Runs a verbose Get to baseUrl in a child, interrupts it once the peer has
// the request, and checks how the child ends.
void interruptGet(const std::string& baseUrl, const std::atomic<bool>& requestArrived) {
    ChildProcess child([&baseUrl] {
        dwTcpHttp http(baseUrl.c_str(), "", 0, 0);
        http.SetVerbose(true);
        (void)http.Get("/zpl/A");
    });
    ASSERT_TRUE(child.Started());
    const auto waitLimit = Clock::now() + std::chrono::seconds(10);
    while (!requestArrived.load() && Clock::now() < waitLimit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(requestArrived.load()) << "the request never arrived";
    const auto interrupted = Clock::now();
    child.Signal(SIGINT);
    // Well within a second in practice; the bound only keeps a broken build
    // from hanging the suite.
    child.WaitUntil(interrupted + std::chrono::seconds(3));
    EXPECT_LT(Clock::now() - interrupted, std::chrono::seconds(3)) << "the blocked read woke";
    EXPECT_EQ(child.Status(), 0) << child.Output();
    const std::string last = lastLine(child.Output());
    EXPECT_TRUE(std::regex_match(last, goingDownLine)) << child.Output();
    // The text starts at column 24, or after a label too long for it.
    const size_t labelEnd = last.find(':', 10) + 1;
    EXPECT_EQ(last.find("interrupt,"), std::max<size_t>(24, labelEnd + 1)) << last;
    EXPECT_EQ(child.Output().substr(child.Output().size() - 1), "\n") << "nothing after the line";
}

TEST(TcpClientInterrupt, PlainReadEndsWithTheLineAndStatusZero) {
    std::atomic<bool> arrived{false};
    LoopbackPeer peer([&arrived](int connection) {
        (void)readRequestHead(connection);
        arrived = true;
        (void)LoopbackPeer::ReadAll(connection); // never answers; ends when the client is gone
    });
    interruptGet("http://127.0.0.1:" + std::to_string(peer.Port()), arrived);
}

TEST(TcpClientInterrupt, TlsReadEndsWithTheLineAndStatusZero) {
    TestCa ca;
    TestCertificate server = ca.Issue("localhost", {"localhost"}, {"127.0.0.1"});
    ScopedEnvironment environment("DW_TRUST_CA", nullptr);
    SettingsFolder folder("DW_TRUST_CA=" + ca.PemFile() + "\n");
    std::atomic<bool> arrived{false};
    TlsPeer peer(server, [&arrived](SSL* ssl) {
        char chunk[4096];
        while (SSL_read(ssl, chunk, sizeof chunk) > 0) {
            arrived = true; // never answers; the client's close ends the loop
        }
    });
    interruptGet("https://127.0.0.1:" + std::to_string(peer.Port()), arrived);
}

// An interrupt while no exchange runs is ended by the client's destruction,
// and the registration of an inner client ends with it: after the inner
// one is gone the outer one handles the interrupt.
TEST(TcpClientInterrupt, IdleClientEndsAtItsDestructionAfterTheInnerOneIsGone) {
    ChildProcess child([] {
        dwTcpClient outer;
        outer.SetVerbose(true);
        (void)outer.SetEndpoint("127.0.0.1", 80);
        {
            dwTcpClient inner;
            inner.SetVerbose(false);
        }
        raise(SIGINT);
        std::printf("still running\n");
        std::fflush(stdout);
    });
    ASSERT_TRUE(child.Started());
    child.WaitUntil(Clock::now() + std::chrono::seconds(10));
    EXPECT_EQ(child.Status(), 0) << child.Output();
    EXPECT_NE(child.Output().find("still running\n"), std::string::npos) << child.Output();
    EXPECT_TRUE(std::regex_match(lastLine(child.Output()), goingDownLine)) << child.Output();
}

} // namespace
