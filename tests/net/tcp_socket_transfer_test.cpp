// Reading, writing and closing on a connected socket, against loopback
// peers that answer, reset, stay silent or read slowly.
#include "net/tcp_socket_fixture.h"

#include "platform/socket_errors.h"
#include "support/loopback_peer.h"
#include "text/bounded_text.h"
#include "text/message.h"

#include <chrono>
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

// A trace receiver that composes messages of its own, as one that writes a
// log does, still finds the label it was handed when it gets to use it.
TEST_F(TcpSocketTest, TraceLabelOutlivesMessagesComposedByTheReceiver) {
    auto composeThenRecord = [](void* lines, const char* label, const char* text, int32_t colour,
                                bool forced) {
        char area[64];
        clearText(area);
        composeMessage(area, {menuFile, wordNot, menuOpen});
        recordTraceLine(lines, label, text, colour, forced);
    };
    LoopbackPeer peer([](int) {});
    Socket socket;
    socket.SetTraceCallback(composeThenRecord, &socket.lines);
    ASSERT_TRUE(socket.Connect(peer.Port()));
    char buffer[8];
    bool disconnected = false;
    EXPECT_FALSE(socket.SocketRead(socket.handle, buffer, sizeof buffer, &disconnected, nullptr,
                                   "127.0.0.1"));
    ASSERT_TRUE(disconnected);
    ASSERT_FALSE(socket.lines.empty());
    EXPECT_EQ(socket.lines.back().label, "info");
    EXPECT_EQ(socket.lines.back().text, "disconnect by 127.0.0.1");
    socket.SetTraceCallback(recordTraceLine, &socket.lines);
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

} // namespace
