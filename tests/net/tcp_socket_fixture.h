#pragma once
// A socket object of the tests, whose trace lines are recorded instead of
// shown, a caller's message area, and the suite that starts the sockets
// layer before each test.

#include "net/tcp_socket.h"
#include "support/shown_text.h"
#include "support/trace_recorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// A blank bounded text of 127 characters (a caller's message area) holding
// the start text.
struct Area {
    explicit Area(const char* start = "") {
        memset(text, ' ', sizeof text - 1);
        text[sizeof text - 1] = '\0';
        memcpy(text, start, strlen(start));
    }
    std::string Text() const { return shownText(text); }
    char text[128];
};

// A socket object whose trace lines are recorded instead of printed. The
// socket handle is held here and closed at the end, like the client does.
class Socket : public dwTcpSocket {
  public:
    Socket() { SetTraceCallback(recordTraceLine, &lines); }
    ~Socket() override {
        if (handle != 0) {
            (void)SocketClose(&handle, true);
        }
        SetVerbose(false); // no destructor line into a vector that is gone
    }

    // The message area, trailing blanks cut.
    std::string Text() const { return shownText(Message()); }
    // The recorded line whose text begins with start; null when none.
    const TraceLine* Line(const std::string& start) const {
        for (const TraceLine& line : lines) {
            if (line.text.compare(0, start.size(), start) == 0) {
                return &line;
            }
        }
        return nullptr;
    }
    // Opens a socket to 127.0.0.1:port and connects it.
    bool Connect(int port) {
        if (!SocketOpen("127.0.0.1", &handle, port)) {
            return false;
        }
        return SocketConnect(handle, &connected, port, &timedOut);
    }

    std::vector<TraceLine> lines;
    SocketHandle handle = 0;
    bool connected = false;
    bool timedOut = false;
};

class TcpSocketTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Area area;
        ASSERT_TRUE(dwTcpSocket::SocketStartup(area.text));
    }
};
