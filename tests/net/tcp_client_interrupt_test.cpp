// Ctrl-C during an exchange, in a child process: the interrupt closes the
// socket from inside the signal handler, the blocked read or write wakes
// (and adds no line of its own), and the process shows "interrupt, client
// going down" as its last trace line, hands it to the program's farewell and
// ends with status 1.

#include "net/http_client.h"

#include "console/interrupt.h"
#include "net/exchange_peer.h"
#include "net/tls_peer.h"
#include "support/child_process.h"
#include "support/loopback_peer.h"
#include "support/press_interrupt.h"
#include "support/wine_host.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <regex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::string withoutCarriageReturn(std::string line) {
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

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

// The line back lines before the last one; empty when there is none.
std::string lineBeforeLast(const std::string& output, int back = 1) {
    std::string text = withoutLastLineEnd(output);
    for (int i = 0; i < back; ++i) {
        const size_t lastStart = text.find_last_of('\n');
        if (lastStart == std::string::npos) {
            return std::string();
        }
        text = text.substr(0, lastStart);
    }
    return lastLine(text);
}

// The program's last words: a farewell that prints the line it is given.
void printFarewell(const char* line) {
    std::printf("farewell: %s\n", line);
    std::fflush(stdout);
}

// A trace line: 12-hour time stamp, "client <pid>:" at column 10, the text
// from column 24.
const std::regex goingDownLine(
    "[ 1][0-9]:[0-5][0-9]:[0-5][0-9][ap] client [0-9]+: +interrupt, client going down");

// The last trace line of an exchange before it blocks, in its read or in
// its write: "sending 54 bytes on socket 4 to 127.0.0.1".
const char* const lastExchangeLine = "sending ";

// How an interrupted child ended: what it printed, its exit status, and
// whether the blocked call woke within three seconds of the interrupt.
struct InterruptedEnd {
    std::string output;
    int status = -1;
    bool woke = false;
};

#ifndef _WIN32
// The child is forked; the parent, whose peer sees the request arrive, sends
// it the interrupt signal.
InterruptedEnd runInterrupted(const std::function<void()>& body,
                              const std::atomic<bool>& requestArrived) {
    ChildProcess child(body);
    if (!child.Started()) {
        return {"(no child)", -1, false};
    }
    const auto waitLimit = Clock::now() + std::chrono::seconds(10);
    while (!requestArrived.load() && Clock::now() < waitLimit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!requestArrived.load()) {
        return {"the request never arrived", -1, false};
    }
    const auto interrupted = Clock::now();
    child.Signal(SIGINT);
    // Well within a second in practice; the bound only keeps a broken build
    // from hanging the suite.
    child.WaitUntil(interrupted + std::chrono::seconds(3));
    return {child.Output(), child.Status(), Clock::now() - interrupted < std::chrono::seconds(3)};
}
#else
// Exit statuses of a Windows child that its watchdog ends.
constexpr int requestNeverArrived = 97;
constexpr int blockedCallStayedBlocked = 98;

// The child's side: its output goes to standard error, which GoogleTest
// hands to the parent; a watchdog thread waits for the request, then gives
// the process a console of its own and presses Ctrl-C there, which runs the
// console control handler on a thread of the system's, as on a real console.
[[noreturn]] void runInterruptedChild(const std::function<void()>& body,
                                      const std::atomic<bool>& requestArrived) {
    std::fflush(stdout);
    dup2(2, 1);
    std::thread([&requestArrived] {
        const auto waitLimit = Clock::now() + std::chrono::seconds(10);
        while (!requestArrived.load() && Clock::now() < waitLimit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!requestArrived.load()) {
            std::_Exit(requestNeverArrived);
        }
        FreeConsole();
        AllocConsole();
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        std::_Exit(blockedCallStayedBlocked);
    }).detach();
    body();
    std::fflush(stdout);
    std::_Exit(77); // as a forked child whose body returned
}

// Windows has no fork: the child is GoogleTest's death-test child, a new
// run of this program that repeats the test up to this statement, with a
// peer of its own, and presses Ctrl-C itself once that peer has the request.
InterruptedEnd runInterrupted(const std::function<void()>& body,
                              const std::atomic<bool>& requestArrived) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    InterruptedEnd end;
    EXPECT_EXIT(
        runInterruptedChild(body, requestArrived),
        [&end](int status) {
            end.status = status;
            return true;
        },
        testing::Matcher<const std::string&>(new KeepChildOutput(&end.output)));
    end.woke = end.status != blockedCallStayedBlocked && end.status != requestNeverArrived;
    return end;
}
#endif

// Runs a verbose exchange with the peer on port in a child (a Get, or a Post
// when a body is given), interrupts it once the peer has the request head,
// and checks how the child ends: the trace line, then the farewell with
// the same text, and status 1.
void interruptExchange(const std::string& scheme, int port, const std::atomic<bool>& requestArrived,
                       const std::string& body = std::string()) {
    const std::string baseUrl = scheme + "://127.0.0.1:" + std::to_string(port);
    const InterruptedEnd end = runInterrupted(
        [&baseUrl, &body] {
            setInterruptFarewell(printFarewell);
            dwTcpHttp http(baseUrl.c_str(), "", 0, 0);
            http.SetVerbose(true);
            (void)http.Post("/zpl/A", body.data(), static_cast<uint32_t>(body.size()));
        },
        requestArrived);
#ifdef _WIN32
    // The child talked to its own peer; this one is let go at once.
    { LoopbackSocket release(static_cast<uint16_t>(port)); }
#endif
    EXPECT_TRUE(end.woke) << "the blocked call woke; status " << end.status;
    // Whatever the close did, the server may or may not have acted: failure.
    EXPECT_EQ(end.status, 1) << end.output;
    EXPECT_EQ(withoutCarriageReturn(lastLine(end.output)), "farewell: interrupt, client going down")
        << end.output;
    const std::string trace = withoutCarriageReturn(lineBeforeLast(end.output));
    EXPECT_TRUE(std::regex_match(trace, goingDownLine)) << end.output;
    // The text starts at column 24, or after a label too long for it.
    const size_t labelEnd = trace.find(':', 10) + 1;
    EXPECT_EQ(trace.find("interrupt,"), std::max<size_t>(24, labelEnd + 1)) << trace;
    ASSERT_FALSE(end.output.empty());
    EXPECT_EQ(end.output.substr(end.output.size() - 1), "\n") << "nothing after the line";
    // The transfer the close broke says nothing of its own: no error line
    // between the last trace line of the exchange and the interrupt's line.
    EXPECT_NE(lineBeforeLast(end.output, 2).find(lastExchangeLine), std::string::npos)
        << end.output;
}

TEST(TcpClientInterrupt, PlainReadEndsWithTheLineAndStatusOne) {
    std::atomic<bool> arrived{false};
    LoopbackPeer peer([&arrived](int connection) {
        (void)readRequestHead(connection);
        arrived = true;
        (void)LoopbackPeer::ReadAll(connection); // never answers; ends when the client is gone
    });
    interruptExchange("http", peer.Port(), arrived);
}

TEST(TcpClientInterrupt, TlsReadEndsWithTheLineAndStatusOne) {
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
    interruptExchange("https", peer.Port(), arrived);
}

TEST(TcpClientInterrupt, PlainWriteEndsWithTheLineAndStatusOne) {
    if (runningUnderWine()) {
        // Wine's close of a socket from another thread returns, but leaves a
        // send blocked on it blocked (Windows ends it).
        GTEST_SKIP() << "Wine does not wake a send blocked on a socket closed by another thread";
    }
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
    interruptExchange("http", peer.Port(), arrived, std::string(size_t{32} << 20, 'b'));
    finished = true;
}

// An interrupt while no exchange runs is ended by the client's destruction,
// and the registration of an inner client ends with it: after the inner
// one is gone the outer one handles the interrupt.
TEST(TcpClientInterrupt, IdleClientEndsAtItsDestructionAfterTheInnerOneIsGone) {
    const ChildEnd end = runInChild([] {
        dwTcpClient outer;
        outer.SetVerbose(true);
        (void)outer.SetEndpoint("127.0.0.1", 80);
        {
            dwTcpClient inner;
            inner.SetVerbose(false);
        }
        pressInterrupt();
        std::printf("still running\n");
        std::fflush(stdout);
    });
    EXPECT_EQ(end.status, 1) << end.output;
    EXPECT_NE(end.output.find("still running\n"), std::string::npos) << end.output;
    EXPECT_TRUE(std::regex_match(lastLine(end.output), goingDownLine)) << end.output;
}

} // namespace
