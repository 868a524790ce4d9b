#include "net/http_client.h"

#include "net/exchange_peer.h"
#include "net/tls_peer.h"
#include "support/loopback_peer.h"
#include "support/system_names.h"
#include "support/trace_recorder.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <random>
#include <string>
#include <vector>

namespace {

// An HTTP client whose trace lines are recorded.
class Http : public dwTcpHttp {
  public:
    explicit Http(const std::string& baseUrl) : dwTcpHttp(baseUrl.c_str(), "", 0, 0) {
        SetTraceCallback(recordTraceLine, &lines);
    }
    ~Http() override { SetQuiet(true); } // no lines into a vector that is gone

    std::string Text() const { return shownText(Message()); }
    std::string Body() {
        uint32_t length = 0;
        uint32_t offset = 0;
        const char* reply = ReplyBody(&length, &offset);
        return reply == nullptr ? std::string() : std::string(reply + offset, length - offset);
    }

    std::vector<TraceLine> lines;
};

std::string plainUrl(int port) {
    return "http://127.0.0.1:" + std::to_string(port);
}

const std::string okReply = "HTTP/1.0 200 OK\nContent-Length: 3\n\n1ok";

// Get sends exactly these bytes: CR LF line ends, and a Host line with the
// host as given and the port, which is not the scheme's default here.
TEST(HttpClient, GetSendsTheRequestByteForByte) {
    if (!localhostIsLoopback()) {
        GTEST_SKIP() << localhostNotLoopback;
    }
    struct Row {
        const char* name;
        std::string host;
        std::string basePath;
        bool http11;
        std::string expected; // "<port>" stands for the peer's port
    };
    const Row rows[] = {
        {"HTTP/1.0, dotted address", "127.0.0.1", "", false,
         "GET /epl/Hello%20world/Line%202 HTTP/1.0\r\nHost: 127.0.0.1:<port>\r\n"
         "User-Agent: dwtcp/0.01 dwtcp/1.0\r\n\r\n"},
        {"HTTP/1.1, dotted address", "127.0.0.1", "", true,
         "GET /epl/Hello%20world/Line%202 HTTP/1.1\r\nHost: 127.0.0.1:<port>\r\n"
         "User-Agent: dwtcp/0.01 dwtcp/1.0\r\n\r\n"},
        {"HTTP/1.0, name and base path", "localhost", "/print/", false,
         "GET /print/epl/Hello%20world/Line%202 HTTP/1.0\r\nHost: localhost:<port>\r\n"
         "User-Agent: dwtcp/0.01 dwtcp/1.0\r\n\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string seen;
        LoopbackPeer peer(answerWith(okReply, AfterReply::close, &seen));
        const std::string port = std::to_string(peer.Port());
        Http http("http://" + row.host + ":" + port + row.basePath);
        http.SetHttp11(row.http11);
        EXPECT_TRUE(http.Get("/epl/Hello%20world/Line%202")) << http.Text();
        peer.Wait();
        std::string expected = row.expected;
        expected.replace(expected.find("<port>"), 6, port);
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(http.Body(), "1ok");
        EXPECT_FALSE(http.Connected());
    }
}

TEST(HttpClient, PostSendsContentLinesExtraLinesAndTheBody) {
    std::string seen;
    LoopbackPeer peer([&seen](int connection) {
        boundReads(connection);
        std::string head = readRequestHead(connection);
        while (head.size() < head.find("\r\n\r\n") + 4 + 5) {
            char chunk[64];
            const long got = peerReceive(connection, chunk, sizeof chunk);
            if (got <= 0) {
                break;
            }
            head.append(chunk, static_cast<size_t>(got));
        }
        seen = head;
        sendAll(connection, okReply);
    });
    Http http(plainUrl(peer.Port()) + "/base");
    EXPECT_FALSE(http.AddHeaderLine("   "));
    EXPECT_EQ(http.Text(), "need job line");
    ASSERT_TRUE(http.AddHeaderLine("Accept: */*"));
    ASSERT_TRUE(http.Post("job", "hello", 5)) << http.Text();
    peer.Wait();
    EXPECT_EQ(seen, "POST /base/job HTTP/1.0\r\nContent-Type: application/x-Korvane-\r\n"
                    "Content-Length: 5\r\nHost: 127.0.0.1:" +
                        std::to_string(peer.Port()) +
                        "\r\nUser-Agent: dwtcp/0.01 dwtcp/1.0\r\nAccept: */*\r\n\r\nhello");
    const TraceLine* shown = nullptr;
    for (const TraceLine& line : http.lines) {
        if (line.label == "client") {
            shown = &line;
        }
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, "post /base/job");
}

// A label request carries its whole content in the path: nothing of it is
// cut, and the head still ends with its empty line.
TEST(HttpClient, LongRequestPathArrivesWhole) {
    std::string path = "/epl/";
    while (path.size() < 100000) {
        path += static_cast<char>('a' + path.size() % 26);
    }
    std::string seen;
    LoopbackPeer peer(answerWith(okReply, AfterReply::close, &seen));
    Http http(plainUrl(peer.Port()));
    ASSERT_TRUE(http.Get(path.c_str())) << http.Text();
    peer.Wait();
    const std::string expected = "GET " + path +
                                 " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(peer.Port()) +
                                 "\r\nUser-Agent: dwtcp/0.01 dwtcp/1.0\r\n\r\n";
    EXPECT_TRUE(seen == expected) << seen.size() << " bytes arrived of " << expected.size();
    EXPECT_EQ(path.size(), 100000u);
}

TEST(HttpClient, ReplyHeaderBlockDecides) {
    struct Row {
        const char* name;
        std::string reply;
        bool done;
        std::string message; // when it fails
        uint32_t bodyOffset;
    };
    const Row rows[] = {
        {"LF line ends", "HTTP/1.0 200 OK\nContent-Length: 3\n\n1ok", true, "", 35},
        {"CR LF line ends", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\n1ok", true, "", 38},
        {"status 500 with a good head", "HTTP/1.0 500 Oops\nContent-Length: 3\n\n0no", true, "",
         37},
        {"no status line, closed", "1ok", false, "reply has no HTTP status line: 1ok", 0},
        {"head never closed", "HTTP/1.0 200 OK\nContent-Length: 3\n", false,
         "MimeBuffer nl not found", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoopbackPeer peer(answerWith(row.reply, AfterReply::close));
        Http http(plainUrl(peer.Port()));
        const bool done = http.Get("/zpl/A");
        EXPECT_EQ(done, row.done) << http.Text();
        uint32_t length = 0;
        uint32_t offset = 0;
        const char* reply = http.ReplyBody(&length, &offset);
        if (row.done) {
            ASSERT_NE(reply, nullptr);
            EXPECT_EQ(std::string(reply, length), row.reply);
            EXPECT_EQ(offset, row.bodyOffset);
        } else {
            EXPECT_EQ(http.Text(), row.message);
            EXPECT_EQ(length, 0u) << "a failed exchange clears the reply";
        }
    }
}

// An interim reply is no answer: the reply after it is, and only it is kept.
TEST(HttpClient, InterimReplyGivesWayToTheAnswer) {
    const std::string answer = "HTTP/1.0 503 Busy\nContent-Length: 3\n\n0no";
    LoopbackPeer peer(answerWith("HTTP/1.1 100 Continue\r\n\r\n" + answer, AfterReply::close));
    Http http(plainUrl(peer.Port()));
    ASSERT_TRUE(http.Get("/zpl/A")) << http.Text();
    EXPECT_EQ(http.ReplyStatus(), 503);
    EXPECT_EQ(shownText(http.ReplyReason()), "Busy");
    uint32_t length = 0;
    uint32_t offset = 0;
    const char* reply = http.ReplyBody(&length, &offset);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(std::string(reply, length), answer);
    EXPECT_EQ(offset, 37u);
}

TEST(HttpClient, BaseUrlGivesHostPortPathAndMode) {
    struct Row {
        std::string url;
        std::string host;     // HostAndPort: the host as a URL writes it
        std::string endpoint; // TlsGetServer: the host connected to and checked
        std::string basePath;
        int32_t port;
        int32_t tlsMode;
        std::string message; // after the construction
    };
    const std::string noHost = "openssl needs set &Domain or ip address";
    const Row rows[] = {
        {"https://192.0.2.7:8443/print/", "192.0.2.7", "192.0.2.7", "/print", 8443, tlsModeClient,
         ""},
        {"http://192.0.2.7", "192.0.2.7", "192.0.2.7", "", 80, tlsModeNone, ""},
        {"HTTPS://labels.example/", "labels.example", "labels.example", "", 443, tlsModeClient, ""},
        {"192.0.2.7:81/a/b", "192.0.2.7", "192.0.2.7", "/a/b", 81, tlsModeNone, ""},
        {"http://127.000.000.010:08080", "127.0.0.10", "127.0.0.10", "", 8080, tlsModeNone, ""},
        {"http://[::1]:8080/p/", "[::1]", "::1", "/p", 8080, tlsModeNone, ""},
        {"https://[0:0::1]", "[::1]", "::1", "", 443, tlsModeClient, ""},
        {"http://fe80::A:1", "[fe80::a:1]", "fe80::a:1", "", 80, tlsModeNone, ""},
        {"http://[fe80::1%eth0]:81", "[fe80::1%eth0]", "fe80::1%eth0", "", 81, tlsModeNone, ""},
        {"http://192.0.2.7:65535", "192.0.2.7", "192.0.2.7", "", 65535, tlsModeNone, ""},
        {"ftp://192.0.2.7/", "", "", "", 0, tlsModeNone, noHost},
        {"http:/192.0.2.7", "", "", "", 0, tlsModeNone, noHost},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        Http http(row.url);
        EXPECT_EQ(shownText(http.HostAndPort()), row.host);
        EXPECT_EQ(shownText(http.BasePath()), row.basePath);
        EXPECT_EQ(http.TlsMode(), row.tlsMode);
        EXPECT_EQ(http.Text(), row.message);
        int32_t port = 0;
        const char* host = http.TlsGetServer(&port);
        EXPECT_EQ(host == nullptr ? std::string() : shownText(host), row.endpoint);
        if (host != nullptr) {
            EXPECT_EQ(port, row.port);
        }
    }
}

// Each of these would reach another port or host than the one written, so
// the exchange fails before anything is connected.
TEST(HttpClient, BadPortsAndAddressesFailBeforeConnecting) {
    struct Row {
        const char* url;
        const char* message;
    };
    const Row rows[] = {
        {"http://127.0.0.1:65536", "bad port 65536"},
        {"http://127.0.0.1:99999", "bad port 99999"},
        {"http://127.0.0.1:106007", "bad port 106007"},
        {"http://127.0.0.1:-1", "bad port -1"},
        {"http://127.0.0.1:40471x", "bad port 40471x"},
        {"http://127.0.0.1:abc", "bad port abc"},
        {"http://127.0.0.1:", "bad port"},
        {"http://127.0.0.1:0", "bad port 0"},
        {"https://127.0.0.1:99999", "bad port 99999"},
        {"http://[::1]:99999", "bad port 99999"},
        {"http://[::1]x", "bad address [::1]x"},
        {"http://[::1", "bad address [::1"},
        {"http://[127.0.0.1]:80", "bad address 127.0.0.1"},
        {"http://127.1", "bad address 127.1"},
        {"http://0x7f.0.0.1:80", "bad address 0x7f.0.0.1"},
        {"http://256.0.0.1", "bad address 256.0.0.1"},
        {"http://1:2:3", "bad address 1:2:3"},
        {"http://::g", "bad address ::g"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        Http http(row.url);
        EXPECT_FALSE(http.EndpointReady());
        EXPECT_FALSE(http.Get("/zpl/A"));
        EXPECT_EQ(http.Text(), row.message);
        EXPECT_FALSE(http.Connected());
    }
}

TEST(HttpClient, UnusableBaseUrlFailsTheExchange) {
    for (const char* url : {"ftp://127.0.0.1/", "http:/127.0.0.1"}) {
        SCOPED_TRACE(url);
        Http http(url);
        EXPECT_FALSE(http.Get("/zpl/A"));
        EXPECT_EQ(http.Text(), "openssl needs get &Domain or ip address");
    }
}

// A trust file that cannot be read never widens trust to the built-in
// roots: the https exchange fails before connecting. Plain http goes on.
TEST(HttpClient, UnreadableTrustFileFailsHttpsAtOnce) {
    ScopedEnvironment environment("DW_TRUST_CA", nullptr);
    SettingsFolder folder("DW_TRUST_CA=/no/such/ca.pem\n");
    LoopbackPeer peer(answerWith(okReply, AfterReply::close));
    {
        Http https("https://127.0.0.1:" + std::to_string(peer.Port()));
        EXPECT_FALSE(https.EndpointReady());
        EXPECT_FALSE(https.Get("/zpl/A"));
        EXPECT_EQ(https.Text(), "not found /no/such/ca.pem (DW_TRUST_CA)");
        EXPECT_EQ(https.Socket(), 0) << "nothing connected";
    }
    Http http(plainUrl(peer.Port()));
    EXPECT_TRUE(http.Get("/zpl/A")) << http.Text();
    EXPECT_EQ(http.Body(), "1ok");
}

TEST(HttpClient, SameExchangeOverTls) {
    if (!localhostIsLoopback()) {
        GTEST_SKIP() << localhostNotLoopback;
    }
    TestCa ca;
    TestCertificate server = ca.Issue("localhost", {"localhost"}, {"127.0.0.1"});
    ScopedEnvironment environment("DW_TRUST_CA", nullptr);
    SettingsFolder folder("DW_TRUST_CA=" + ca.PemFile() + "\n");
    TlsPeer peer(server, TlsPeer::ReplyOnce(okReply, true));
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        Http http("https://" + std::string(host) + ":" + std::to_string(peer.Port()));
        ASSERT_TRUE(http.EndpointReady()) << http.Text();
        EXPECT_TRUE(http.Get("/zpl/A")) << http.Text();
        EXPECT_EQ(http.Body(), "1ok");
    }
    EXPECT_EQ(peer.LastServerName(), "localhost");
}

TEST(HttpClient, TlsPeerOutsideTheTrustFileIsRefused) {
    TestCa ca;
    TestCa other("Other Root CA");
    TestCertificate server = other.Issue("localhost", {"localhost"}, {"127.0.0.1"});
    ScopedEnvironment environment("DW_TRUST_CA", nullptr);
    SettingsFolder folder("DW_TRUST_CA=" + ca.PemFile() + "\n");
    TlsPeer peer(server, TlsPeer::ReplyOnce(okReply, true));
    Http http("https://127.0.0.1:" + std::to_string(peer.Port()));
    EXPECT_FALSE(http.Get("/zpl/A"));
    EXPECT_NE(http.Text().find("SSL_connect"), std::string::npos) << http.Text();
    EXPECT_EQ(http.Body(), "");
}

// A reply whose peer closes after the first cut bytes: the outcome of the
// exchange and the body it leaves.
struct CutOutcome {
    bool done;
    std::string message;
    std::string body;
};

CutOutcome exchangeOf(const std::string& reply) {
    LoopbackPeer peer(answerWith(reply, AfterReply::close));
    Http http(plainUrl(peer.Port()));
    http.SetVerbose(false);
    const bool done = http.Get("/zpl/A");
    return {done, http.Text(), http.Body()};
}

const std::string wholeReply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                               "Content-Length: 12\r\nServer: x\r\n\r\n1 accepted\r\n";
// Where the blank line that closes the head starts.
const size_t blankLine = wholeReply.find("\r\n\r\n") + 2;

// A cut that ends before the blank line that closes the head fails with a
// message and leaves no body; the whole reply succeeds, with its body.
TEST(HttpClient, EveryCutBeforeTheBlankLineFailsAndTheWholeReplySucceeds) {
    for (size_t cut = 0; cut <= blankLine; ++cut) {
        SCOPED_TRACE(testing::Message() << "first " << cut << " bytes");
        const CutOutcome outcome = exchangeOf(wholeReply.substr(0, cut));
        EXPECT_FALSE(outcome.done) << outcome.body;
        EXPECT_NE(outcome.message, "") << "a failure has its message";
        EXPECT_EQ(outcome.body, "");
    }
    const CutOutcome whole = exchangeOf(wholeReply);
    EXPECT_TRUE(whole.done) << whole.message;
    EXPECT_EQ(whole.body, "1 accepted\r\n");
}

// A reply cut inside its blank line, or before its body has the
// Content-Length bytes, is no whole reply.
TEST(HttpClient, EveryCutAfterTheHeadStartsItsBlankLineFails) {
    for (size_t cut = blankLine + 1; cut < wholeReply.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "first " << cut << " of " << wholeReply.size());
        const CutOutcome outcome = exchangeOf(wholeReply.substr(0, cut));
        EXPECT_FALSE(outcome.done) << outcome.body;
        EXPECT_NE(outcome.message, "") << "a failure has its message";
        EXPECT_EQ(outcome.body, "");
    }
}

// Random bytes, NUL and 0xFF among them, after random cuts of a reply.
std::vector<std::string> randomReplies() {
    const std::string whole = "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n1 accepted\r\n";
    const char letters[] = "HTP/1.0 2\r\n:Content-Length\x00\xff ";
    const std::string alphabet(letters, sizeof letters - 1); // the NUL in the middle included
    std::mt19937 random(20240507);
    std::vector<std::string> replies;
    for (int i = 0; i < 40; i++) {
        std::string reply = i % 2 == 0 ? whole.substr(0, random() % whole.size()) : "";
        const size_t extra = random() % 200;
        for (size_t j = 0; j < extra; j++) {
            reply += alphabet[random() % alphabet.size()];
        }
        replies.push_back(reply);
    }
    return replies;
}

// Each run ends in success or in a failure with a message and no reply (the
// sanitizer preset checks that nothing worse happens on the way).
TEST(HttpClient, RandomRepliesEndInSuccessOrAMessage) {
    for (const std::string& reply : randomReplies()) {
        SCOPED_TRACE(testing::PrintToString(reply));
        const CutOutcome outcome = exchangeOf(reply);
        if (!outcome.done) {
            EXPECT_NE(outcome.message, "") << "a failure has its message";
            EXPECT_EQ(outcome.body, "");
        }
    }
}

// Bytes without the blank line that closes a head are no reply.
TEST(HttpClient, RandomRepliesSucceedOnlyWithAHead) {
    for (const std::string& reply : randomReplies()) {
        SCOPED_TRACE(testing::PrintToString(reply));
        if (exchangeOf(reply).done) {
            EXPECT_TRUE(reply.find("\n\n") != std::string::npos ||
                        reply.find("\r\n\r\n") != std::string::npos);
        }
    }
}

} // namespace
