#pragma once
// A TCP peer on 127.0.0.1 for tests: it listens on a free port and hands the
// first connection it accepts to a function that runs on its own thread.
// The destructor waits for that function, so the function must end by
// itself (it usually closes the connection or sees the client close it). A
// client that never comes is waited for at most acceptWait milliseconds, so
// a test that fails before connecting does not hang.

#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class LoopbackPeer {
  public:
    explicit LoopbackPeer(std::function<void(int connection)> serve, int backlog = 1) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        socklen_t size = sizeof address;
        if (listener_ < 0 ||
            bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, backlog) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        if (serve) {
            thread_ = std::thread([this, serve] {
                pollfd waiting{listener_, POLLIN, 0};
                if (poll(&waiting, 1, acceptWait) != 1) {
                    return;
                }
                int connection = accept(listener_, nullptr, nullptr);
                if (connection >= 0) {
                    serve(connection);
                    close(connection);
                }
            });
        }
    }
    ~LoopbackPeer() {
        Wait();
        if (listener_ >= 0) {
            close(listener_);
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
    int Listener() const { return listener_; }

    static sockaddr_in loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    // A port of 127.0.0.1 on which nothing listens (free a moment ago).
    static int ClosedPort() {
        int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        socklen_t size = sizeof address;
        int port = 0;
        if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port = ntohs(address.sin_port);
        }
        close(probe);
        return port;
    }

    // Reads until the client closes; returns everything it sent.
    static std::string ReadAll(int connection) {
        std::string received;
        char chunk[65536];
        ssize_t got;
        while ((got = recv(connection, chunk, sizeof chunk, 0)) > 0) {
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
