#pragma once
// Helpers of the exchange tests: plain loopback peers that read a request
// head and answer it (then close, or hold the connection until the client
// closes), and a working folder with its own "dw.env".

#include "file/file_env.h"
#include "net/tcp_buffer.h"
#include "support/loopback_peer.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

// Reads on the connection give up after ten seconds, so a client that
// never closes cannot hang a test.
inline void boundReads(int connection) {
    boundPeerReads(connection, 10);
}

// Reads until a request head (LF LF or CR LF CR LF) has arrived, the client
// closes or the read gives up; returns everything read.
inline std::string readRequestHead(int connection) {
    boundReads(connection);
    std::string received;
    char chunk[65536];
    while (received.find("\n\n") == std::string::npos &&
           received.find("\r\n\r\n") == std::string::npos) {
        const long got = peerReceive(connection, chunk, sizeof chunk);
        if (got <= 0) {
            break;
        }
        received.append(chunk, static_cast<size_t>(got));
    }
    return received;
}

inline void sendAll(int connection, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const long n = peerSend(connection, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0) {
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

// What the peer does once its reply is out.
enum class AfterReply { close, hold };

// Called before every reply piece after the first, with its index; a test
// uses it to hold a piece back until the client has read the ones before.
using PieceGate = std::function<void(size_t piece)>;

// A peer function: the request head into *request (when given), then the
// reply pieces one after another, each after its gate.
inline std::function<void(int)> answerWith(std::vector<std::string> pieces, AfterReply after,
                                           std::string* request = nullptr,
                                           PieceGate gate = nullptr) {
    return [pieces, after, request, gate](int connection) {
        std::string head = readRequestHead(connection);
        if (request != nullptr) {
            *request = head;
        }
        for (size_t i = 0; i < pieces.size(); i++) {
            if (i > 0 && gate) {
                gate(i);
            }
            sendAll(connection, pieces[i]);
        }
        if (after == AfterReply::hold) {
            (void)LoopbackPeer::ReadAll(connection); // until the client closes
        }
    };
}

inline std::function<void(int)> answerWith(const std::string& reply, AfterReply after,
                                           std::string* request = nullptr) {
    return answerWith(std::vector<std::string>{reply}, after, request);
}

// Sets or removes an environment variable for the object's lifetime.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (had_) {
            setenv(name_.c_str(), old_.c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

// A fresh working folder holding "dw.env" with envText (no file when it is
// empty). The shared configuration and the transfer-log switches are read
// afresh inside it, and again after it.
class SettingsFolder {
  public:
    explicit SettingsFolder(const std::string& envText) {
        if (!envText.empty()) {
            writeWholeFile(folder_ / "dw.env", envText);
        }
        working_ = std::make_unique<WorkingFolder>(folder_.Path());
        Forget();
    }
    ~SettingsFolder() {
        working_.reset();
        Forget();
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    std::string operator/(const std::string& name) const { return folder_ / name; }

  private:
    static void Forget() {
        dwFileEnvDiscard();
        dwTcpBuffer::ForgetLogSettings();
    }

    TempFolder folder_;
    std::unique_ptr<WorkingFolder> working_;
};
