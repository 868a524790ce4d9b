// Ctrl-C during an exchange, in a child process: the interrupt closes the
// socket from inside the signal handler, the blocked read or write wakes
// (and adds no line of its own), and the process shows "interrupt, client
// going down" as its last line and ends with the close's status.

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

// The output without its last line end.
std::string withoutLastLineEnd(const std::string& output) {
    std::string text = output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// The last line of the output (without its line end).
std::string lastLine(const std::string& output) {
    const std::string text = withoutLastLineEnd(output);
    const size_t start = text.find_last_of('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

// The line before the last one; empty when there is none.
std::string lineBeforeLast(const std::string& output) {
    std::string text = withoutLastLineEnd(output);
    const size_t lastStart = text.find_last_of('\n');
    if (lastStart == std::string::npos) {
        return std::string();
    }
    return lastLine(text.substr(0, lastStart));
}

// A trace line: 12-hour time stamp, "client <pid>:" at column 10, the text
// from column 24.
const std::regex goingDownLine(
    "[ 1][0-9]:[0-5][0-9]:[0-5][0-9][ap] client [0-9]+: +interrupt, client going down");

// The last trace line of an exchange before it blocks, in its read or in
// its write: "sending 54 bytes on socket 4 to 127.0.0.1".
const char* const lastExchangeLine = "sending ";

// Runs a verbose exchange with baseUrl in a child (a Get, or a Post when a
// body is given), interrupts it once the peer has the request head, and
// checks how the child ends.
void interruptExchange(const std::string& baseUrl, const std::atomic<bool>& requestArrived,
                       const std::string& body = std::string()) {
    ChildProcess child([&baseUrl, &body] {
        dwTcpHttp http(baseUrl.c_str(), "", 0, 0);
        http.SetVerbose(true);
        (void)http.Post("/zpl/A", body.data(), static_cast<uint32_t>(body.size()));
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
    EXPECT_LT(Clock::now() - interrupted, std::chrono::seconds(3)) << "the blocked call woke";
    EXPECT_EQ(child.Status(), 0) << child.Output();
    const std::string last = lastLine(child.Output());
    EXPECT_TRUE(std::regex_match(last, goingDownLine)) << child.Output();
    // The text starts at column 24, or after a label too long for it.
    const size_t labelEnd = last.find(':', 10) + 1;
    EXPECT_EQ(last.find("interrupt,"), std::max<size_t>(24, labelEnd + 1)) << last;
    EXPECT_EQ(child.Output().substr(child.Output().size() - 1), "\n") << "nothing after the line";
    // The transfer the close broke says nothing of its own: no error line
    // between the last trace line of the exchange and the interrupt's line.
    EXPECT_NE(lineBeforeLast(child.Output()).find(lastExchangeLine), std::string::npos)
        << child.Output();
}

TEST(TcpClientInterrupt, PlainReadEndsWithTheLineAndStatusZero) {
    std::atomic<bool> arrived{false};
    LoopbackPeer peer([&arrived](int connection) {
        (void)readRequestHead(connection);
        arrived = true;
        (void)LoopbackPeer::ReadAll(connection); // never answers; ends when the client is gone
    });
    interruptExchange("http://127.0.0.1:" + std::to_string(peer.Port()), arrived);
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
    interruptExchange("https://127.0.0.1:" + std::to_string(peer.Port()), arrived);
}

TEST(TcpClientInterrupt, PlainWriteEndsWithTheLineAndStatusZero) {
    std::atomic<bool> arrived{false};
    std::atomic<bool> finished{false};
    LoopbackPeer peer([&arrived, &finished](int connection) {
        (void)readRequestHead(connection);
        arrived = true;
        // Reads no more, so the client's write of the body blocks.
        const auto limit = Clock::now() + std::chrono::seconds(10);
        while (!finished.load() && Clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // Far more than the loopback buffers of both sides take.
    interruptExchange("http://127.0.0.1:" + std::to_string(peer.Port()), arrived,
                      std::string(size_t{32} << 20, 'b'));
    finished = true;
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
