#pragma once
// A TCP peer on 127.0.0.1 for tests: it listens on a free port and hands the
// first connection it accepts to a function that runs on its own thread.
// The destructor waits for that function, so the function must end by
// itself (it usually closes the connection or sees the client close it). A
// client that never comes is waited for at most acceptWait milliseconds, so
// a test that fails before connecting does not hang.

#include "support/peer_sockets.h"

#include <functional>
#include <string>
#include <thread>

class LoopbackPeer {
  public:
    explicit LoopbackPeer(std::function<void(int connection)> serve, int backlog = 1) {
        listener_ = openPeerSocket();
        if (listener_ < 0) {
            return;
        }
        port_ = bindPeerLoopback(listener_, backlog);
        if (port_ == 0) {
            return;
        }
        if (serve) {
            thread_ = std::thread([this, serve] {
                if (!waitPeerReadable(listener_, acceptWait)) {
                    return;
                }
                int connection = acceptPeerConnection(listener_);
                if (connection >= 0) {
                    serve(connection);
                    closePeerSocket(connection);
                }
            });
        }
    }
    ~LoopbackPeer() {
        Wait();
        if (listener_ >= 0) {
            closePeerSocket(listener_);
        }
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    // Waits until the function has run and the connection is closed.
    void Wait() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    // The port it listens on; 0 when it could not listen.
    int Port() const { return port_; }

    // A port of 127.0.0.1 on which nothing listens (free a moment ago).
    static int ClosedPort() {
        const int probe = openPeerSocket();
        if (probe < 0) {
            return 0;
        }
        const int port = bindPeerLoopback(probe, -1);
        closePeerSocket(probe);
        return port;
    }

    // Reads until the client closes; returns everything it sent.
    static std::string ReadAll(int connection) {
        std::string received;
        char chunk[65536];
        long got;
        while ((got = peerReceive(connection, chunk, sizeof chunk)) > 0) {
            received.append(chunk, static_cast<size_t>(got));
        }
        return received;
    }

  private:
    static constexpr int acceptWait = 10000;

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};
