// Opening and connecting a socket: refusals, time-outs, the local address
// and the trace lines of each.
#include "net/tcp_socket_fixture.h"

#include "platform/socket_errors.h"
#include "support/loopback_peer.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST_F(TcpSocketTest, PortZeroNeedsClient) {
    Socket socket;
    socket.SetVerbose(false);
    EXPECT_FALSE(socket.Connect(0));
    EXPECT_EQ(socket.Text(), "socket need client");
    const TraceLine* shown = socket.Line("socket need client");
    ASSERT_NE(shown, nullptr) << "shown although not verbose";
    EXPECT_EQ(shown->label, "socket");
    EXPECT_EQ(shown->colour, colourRed);
    EXPECT_TRUE(shown->forced);
}

TEST_F(TcpSocketTest, RefusedConnectNamesTheCodeAndTheEndpoint) {
    int port = LoopbackPeer::ClosedPort();
    Socket socket;
    socket.SetVerbose(false);
    EXPECT_FALSE(socket.Connect(port));
    std::string expected =
        "socket connect refused, is server running? [10061] to 127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(socket.Text(), expected);
    EXPECT_FALSE(socket.connected);
    EXPECT_FALSE(socket.timedOut);
    ASSERT_NE(socket.Line(expected), nullptr);

    Socket quiet;
    quiet.SetQuiet(true);
    EXPECT_FALSE(quiet.Connect(port));
    EXPECT_EQ(quiet.Text(), expected);
    EXPECT_TRUE(quiet.lines.empty());
}

// A quiet connect leaves the local address to whoever asks for it; the
// answer is the one a verbose connect shows.
TEST_F(TcpSocketTest, QuietConnectLooksUpTheLocalAddressWhenAsked) {
    LoopbackPeer peer([](int) {}, 2);
    Socket shown;
    ASSERT_TRUE(shown.SocketOpen("localhost", &shown.handle, peer.Port()));
    ASSERT_TRUE(shown.SocketConnect(shown.handle, &shown.connected, peer.Port(), nullptr));
    const std::string address = shownText(shown.LocalAddress());
    ASSERT_NE(shown.Line(shownText(shown.LocalHost()) + "=" + address), nullptr);

    Socket quiet;
    quiet.SetVerbose(false);
    ASSERT_TRUE(quiet.SocketOpen("localhost", &quiet.handle, peer.Port()));
    ASSERT_TRUE(quiet.SocketConnect(quiet.handle, &quiet.connected, peer.Port(), nullptr));
    EXPECT_TRUE(quiet.lines.empty());
    EXPECT_EQ(dwTcpSocket::LastLocalAddress(), address);
    EXPECT_EQ(shownText(quiet.LocalAddress()), address);
}

TEST_F(TcpSocketTest, TimeOutConnect) {
    LoopbackPeer peer([](int connection) { LoopbackPeer::ReadAll(connection); });
    Socket socket;
    socket.SetConnectTimeout(2, 0);
    ASSERT_TRUE(socket.Connect(peer.Port())) << socket.Text();
    EXPECT_FALSE(socket.timedOut);
    EXPECT_TRUE(peerSocketBlocks(socket.handle)) << "blocking again";

    int port = LoopbackPeer::ClosedPort();
    Socket refused;
    refused.SetVerbose(false);
    refused.SetConnectTimeout(0, 500);
    EXPECT_FALSE(refused.Connect(port));
    // A refusal ends the attempts at once and reads as a refusal, shown as
    // every failure that is not a time-out is.
    EXPECT_FALSE(refused.timedOut);
    EXPECT_EQ(refused.Text(), "socket connect refused, is server running? [10061] to 127.0.0.1:" +
                                  std::to_string(port));
    EXPECT_FALSE(refused.lines.empty());
}

} // namespace
