// Names that resolve to addresses of both families, connected one address
// after the other. The names come from a resolver stub owned by this test:
// getaddrinfo is defined here, so the library's look-ups reach it first; it
// answers the names below itself and hands every other look-up on to the
// system's resolver.

#include "net/http_client.h"

#include "support/trace_recorder.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct StubName {
    const char* name;
    std::vector<const char*> addresses; // in the order the stub answers
};

const std::vector<StubName>& stubNames() {
    static const std::vector<StubName> names = {
        {"v6-first.test", {"::1", "127.0.0.1"}},
        {"v4-first.test", {"127.0.0.1", "::1"}},
        {"v6-only.test", {"::1"}},
        {"v4-only.test", {"127.0.0.1"}},
    };
    return names;
}

using GetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

GetAddrInfo systemResolver() {
    static const auto resolver = reinterpret_cast<GetAddrInfo>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return resolver;
}

// The system's own answers for each literal, chained in the stub's order,
// so that the system's freeaddrinfo releases them as usual.
int answerStubName(const StubName& stub, const char* service, const addrinfo* hints,
                   addrinfo** result) {
    addrinfo numeric = hints != nullptr ? *hints : addrinfo{};
    numeric.ai_flags |= AI_NUMERICHOST;
    addrinfo* head = nullptr;
    addrinfo** tail = &head;
    for (const char* literal : stub.addresses) {
        addrinfo* part = nullptr;
        if (systemResolver()(literal, service, &numeric, &part) != 0) {
            if (head != nullptr) {
                freeaddrinfo(head);
            }
            return EAI_FAIL;
        }
        *tail = part;
        while (*tail != nullptr) {
            tail = &(*tail)->ai_next;
        }
    }
    *result = head;
    return 0;
}

} // namespace

extern "C" int getaddrinfo(const char* name, const char* service, const addrinfo* hints,
                           addrinfo** result) {
    for (const StubName& stub : stubNames()) {
        if (name != nullptr && std::strcmp(name, stub.name) == 0) {
            return answerStubName(stub, service, hints, result);
        }
    }
    return systemResolver()(name, service, hints, result);
}

namespace {

constexpr int waitMilliseconds = 10000;

// A socket on a loopback address of either family: listening, answering one
// request with "1ok", or only bound, so that a connect to it is refused.
class LoopbackEnd {
  public:
    LoopbackEnd(const char* address, int port, bool listening) {
        const bool ipv6 = std::strchr(address, ':') != nullptr;
        socket_ = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        sockaddr_storage local{};
        socklen_t length = 0;
        if (ipv6) {
            const int only = 1;
            setsockopt(socket_, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
            auto* end = reinterpret_cast<sockaddr_in6*>(&local);
            end->sin6_family = AF_INET6;
            end->sin6_port = htons(static_cast<uint16_t>(port));
            inet_pton(AF_INET6, address, &end->sin6_addr);
            length = sizeof *end;
        } else {
            auto* end = reinterpret_cast<sockaddr_in*>(&local);
            end->sin_family = AF_INET;
            end->sin_port = htons(static_cast<uint16_t>(port));
            inet_pton(AF_INET, address, &end->sin_addr);
            length = sizeof *end;
        }
        if (bind(socket_, reinterpret_cast<sockaddr*>(&local), length) != 0 ||
            (listening && listen(socket_, 4) != 0) ||
            getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
            return;
        }
        port_ = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                           : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
        if (listening) {
            thread_ = std::thread([this] { Serve(); });
        }
    }
    ~LoopbackEnd() {
        if (thread_.joinable()) {
            thread_.join();
        }
        close(socket_);
    }
    LoopbackEnd(const LoopbackEnd&) = delete;
    LoopbackEnd& operator=(const LoopbackEnd&) = delete;

    int Port() const { return port_; }          // 0 when it could not be bound
    int Connections() const { return served_; } // requests answered

  private:
    void Serve() {
        pollfd ready{socket_, POLLIN, 0};
        if (poll(&ready, 1, waitMilliseconds) != 1) {
            return;
        }
        const int connection = accept(socket_, nullptr, nullptr);
        if (connection < 0) {
            return;
        }
        std::string request;
        char chunk[4096];
        while (request.find("\n\n") == std::string::npos) {
            pollfd readable{connection, POLLIN, 0};
            const ssize_t got = poll(&readable, 1, waitMilliseconds) == 1
                                    ? recv(connection, chunk, sizeof chunk, 0)
                                    : 0;
            if (got <= 0) {
                break;
            }
            request.append(chunk, static_cast<size_t>(got));
        }
        const std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\n1ok";
        // Counted before the close, which ends the client's read.
        served_ += 1;
        (void)send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
        close(connection);
    }

    int socket_ = -1;
    int port_ = 0;
    std::atomic<int> served_{0};
    std::thread thread_;
};

bool ipv6Loopback() {
    const int probe = socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 local{};
    local.sin6_family = AF_INET6;
    local.sin6_addr = in6addr_loopback;
    const bool usable =
        probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    if (probe >= 0) {
        close(probe);
    }
    return usable;
}

class DualStack : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!ipv6Loopback()) {
            GTEST_SKIP() << "this machine has no IPv6 loopback (::1): dual-stack connects untested";
        }
    }
};

// An HTTP client whose trace lines are recorded.
class Http : public dwTcpHttp {
  public:
    explicit Http(const std::string& baseUrl) : dwTcpHttp(baseUrl.c_str(), "", 0, 0) {
        SetTraceCallback(recordTraceLine, &lines);
    }
    ~Http() override { SetQuiet(true); }
    std::string Text() const { return shownText(Message()); }
    std::vector<TraceLine> lines;
};

// The server answers on one family only; the other address of the name is
// refused and the connect goes on to the next one at once.
TEST_F(DualStack, EachAddressIsTriedInTheResolversOrder) {
    struct Row {
        const char* name;
        const char* answering; // the address that listens
        const char* refusing;  // the same port bound but not listening; null: none
        bool timeOut;          // with a connect time-out set
    };
    const Row rows[] = {
        {"v6-first.test", "127.0.0.1", "::1", false},
        {"v6-first.test", "127.0.0.1", "::1", true},
        {"v4-first.test", "::1", "127.0.0.1", false},
        {"v6-only.test", "::1", nullptr, false},
        {"v4-only.test", "127.0.0.1", nullptr, false},
        {"v6-first.test", "::1", nullptr, false}, // the first answers: one attempt
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " answered on " + row.answering);
        LoopbackEnd server(row.answering, 0, true);
        ASSERT_NE(server.Port(), 0);
        std::unique_ptr<LoopbackEnd> refuser;
        if (row.refusing != nullptr) {
            refuser = std::make_unique<LoopbackEnd>(row.refusing, server.Port(), false);
            ASSERT_NE(refuser->Port(), 0) << "the port is taken on the other family";
        }
        Http http("http://" + std::string(row.name) + ":" + std::to_string(server.Port()));
        if (row.timeOut) {
            http.SetConnectTimeout(5, 0);
        }
        ASSERT_TRUE(http.Get("/ascii/x")) << http.Text();
        EXPECT_EQ(shownText(http.RemoteAddress()), row.answering);
        EXPECT_EQ(http.Text(), "");
        http.Disconnect();
        EXPECT_EQ(server.Connections(), 1);
    }
}

TEST_F(DualStack, WhenEveryAddressFailsTheLastFailureAndTheCountAreNamed) {
    LoopbackEnd first("127.0.0.1", 0, false);
    ASSERT_NE(first.Port(), 0);
    LoopbackEnd second("::1", first.Port(), false);
    ASSERT_NE(second.Port(), 0);
    const std::string port = std::to_string(first.Port());
    struct Row {
        const char* name;
        std::string message;
    };
    const Row rows[] = {
        {"v6-first.test", "socket connect refused, is server running? [10061] to 127.0.0.1:" +
                              port + ", 2 addresses tried"},
        {"v4-first.test", "socket connect refused, is server running? [10061] to [::1]:" + port +
                              ", 2 addresses tried"},
        {"v6-only.test", "socket connect refused, is server running? [10061] to [::1]:" + port},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Http http("http://" + std::string(row.name) + ":" + port);
        EXPECT_FALSE(http.Get("/ascii/x"));
        EXPECT_EQ(http.Text(), row.message);
    }
}

// With -v every attempt shows: the name's first address, the failure of
// each address but the last, the socket made for the next one.
TEST_F(DualStack, TraceLinesShowEachAttemptWithBracketsBeforeThePort) {
    LoopbackEnd server("127.0.0.1", 0, true);
    ASSERT_NE(server.Port(), 0);
    LoopbackEnd refuser("::1", server.Port(), false);
    ASSERT_NE(refuser.Port(), 0);
    const std::string port = std::to_string(server.Port());
    Http http("http://v6-first.test:" + port);
    ASSERT_TRUE(http.Get("/ascii/x")) << http.Text();
    std::vector<std::string> texts;
    for (const TraceLine& line : http.lines) {
        texts.push_back(line.text);
    }
    auto shown = [&texts](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(shown("::1=v6-first.test"));
    EXPECT_TRUE(shown("socket connect refused, is server running? [10061] to [::1]:" + port));
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [&port](const std::string& text) {
                               return text.find("created socket") == 0 &&
                                      text.find("for v6-first.test:" + port) != std::string::npos;
                           }),
              texts.end());
}

} // namespace
