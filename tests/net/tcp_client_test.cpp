#include "net/tcp_client.h"

#include "net/exchange_peer.h"
#include "net/tcp_settings.h"
#include "support/loopback_peer.h"
#include "support/temp_folder.h"
#include "support/trace_recorder.h"
#include "support/wine_host.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A client on 127.0.0.1:port whose trace lines are recorded.
class Client : public dwTcpClient {
  public:
    explicit Client(int port) {
        // The callback is set before SetEndpoint so that any line SetEndpoint shows, such as a
        // DW_TRUST_CA message, is recorded; endpointSet keeps SetEndpoint's result for the tests
        // that expect setup to fail.
        SetTraceCallback(record, this);
        endpointSet = SetEndpoint("127.0.0.1", port);
    }
    // Derived members such as lines are destroyed before the base destructor runs, and a verbose
    // base can still show a line at that point.
    ~Client() override { SetQuiet(true); } // no lines into a vector that is gone

    std::string Text() const { return shownText(Message()); }
    // A null pointer and a count of 0 both give an empty string, which the "nothing" row of the
    // close test expects.
    std::string Reply() {
        uint32_t count = 0;
        const char* bytes = Received(&count);
        return bytes == nullptr ? std::string() : std::string(bytes, count);
    }
    // Texts of the recorded lines that begin with start.
    std::vector<std::string> Lines(const std::string& start) const {
        std::vector<std::string> found;
        for (const TraceLine& line : lines) {
            if (line.text.compare(0, start.size(), start) == 0) {
                found.push_back(line.text);
            }
        }
        return found;
    }
    // One request and its reply.
    bool Exchange(const std::string& request, bool* closed) {
        // When SendRequest fails, && skips ReceiveReply, so closed keeps the caller's value; the
        // tests therefore start it at the opposite of what they expect.
        return SendRequest(request.data(), static_cast<int32_t>(request.size())) &&
               ReceiveReply(closed);
    }

    std::vector<TraceLine> lines;
    bool endpointSet = false;
    std::atomic<size_t> chunksShown{0}; // "received" lines so far; read by peers

  private:
    static void record(void* self, const char* label, const char* text, int32_t colour,
                       bool forced) {
        // recordTraceLine appends, so lines.back() is the line just passed in; the count rises
        // only after that line is stored.
        auto* client = static_cast<Client*>(self);
        recordTraceLine(&client->lines, label, text, colour, forced);
        if (client->lines.back().text.rfind("received", 0) == 0) {
            client->chunksShown++;
        }
    }
};

// Bare \n line ends; its size also appears in the log test's byte count.
const std::string request = "GET /x HTTP/1.0\nUser-Agent: test\n\n";

// Content-Length 3 with the body "1ok" completes the reply while the peer still holds the
// connection, so closed stays false until Disconnect; peer.Wait lets seen be read once the peer's
// thread is done.
TEST(TcpClient, SizedReplyEndsTheReadWhileThePeerKeepsTheConnection) {
    const std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\n1ok";
    std::string seen;
    LoopbackPeer peer(answerWith(reply, AfterReply::hold, &seen));
    Client client(peer.Port());
    ASSERT_TRUE(client.endpointSet) << client.Text();
    bool closed = true;
    ASSERT_TRUE(client.Exchange(request, &closed)) << client.Text();
    EXPECT_FALSE(closed);
    EXPECT_EQ(client.Reply(), reply);
    EXPECT_TRUE(client.Connected());
    EXPECT_TRUE(client.Disconnect());
    EXPECT_FALSE(client.Connected());
    peer.Wait();
    EXPECT_EQ(seen, request);
}

// The read ends on the peer's close: with bytes it is the reply, without
// any it is a failure with the read's message.
TEST(TcpClient, ThePeersCloseEndsAReplyWithoutLength) {
    struct Row {
        const char* name;
        std::string reply;
        bool done;
    };
    // Only the empty reply makes Exchange fail; a Content-Length of 99 with one body byte still
    // counts as done, because the peer's close ends the read.
    const Row rows[] = {
        {"no Content-Length", "HTTP/1.0 200 OK\n\n1 accepted", true},
        {"a Content-Length that never fills", "HTTP/1.0 200 OK\nContent-Length: 99\n\n1", true},
        {"no head at all", "1", true},
        {"nothing", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh peer and client for each row, so every row gets its own connection.
        LoopbackPeer peer(answerWith(row.reply, AfterReply::close));
        Client client(peer.Port());
        bool closed = false;
        EXPECT_EQ(client.Exchange(request, &closed), row.done) << client.Text();
        EXPECT_TRUE(closed);
        EXPECT_EQ(client.Reply(), row.reply);
        EXPECT_EQ(client.Text(), "disconnect by 127.0.0.1");
    }
}

// A reset is no close: what arrived before it is not taken as the reply.
TEST(TcpClient, ResetAfterPartOfTheReplyFails) {
    if (runningUnderWine()) {
        // Wine's server takes the pending reset off the socket while it
        // watches it (Windows keeps it), so the read after the data sees an
        // orderly close.
        GTEST_SKIP() << "Wine reads a reset after data as an orderly close";
    }
    // The peer reads the request head, sends only a status line, then resets the connection on
    // close.
    LoopbackPeer peer([](int connection) {
        (void)readRequestHead(connection);
        sendAll(connection, "HTTP/1.0 200 OK\n");
        resetPeerOnClose(connection);
    });
    Client client(peer.Port());
    bool closed = true;
    EXPECT_FALSE(client.Exchange(request, &closed));
    // A reset is not counted as the peer's close, and the client keeps its socket, as the
    // Connected check below shows.
    EXPECT_FALSE(closed);
    EXPECT_EQ(client.Text(), "disconnect by 127.0.0.1");
    EXPECT_TRUE(client.Connected()) << "left for Disconnect or the destructor";
}

// Each piece of the reply is held back until the client has shown the
// line of the one before, so every piece arrives as a chunk of its own.
TEST(TcpClient, EveryChunkShowsAProgressLine) {
    Client* reader = nullptr;
    std::atomic<bool> ready{false};
    LoopbackPeer peer(answerWith({"HTTP/1.0 200 OK\nContent-Length: 6\n\n", "1o", "k!!!"},
                                 AfterReply::hold, nullptr, [&](size_t piece) {
                                     const auto limit = std::chrono::steady_clock::now() +
                                                        std::chrono::seconds(10);
                                     while ((!ready || reader->chunksShown < piece) &&
                                            std::chrono::steady_clock::now() < limit) {
                                         std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                     }
                                 }));
    Client client(peer.Port());
    reader = &client;
    ready = true;
    bool closed = true;
    ASSERT_TRUE(client.Exchange(request, &closed)) << client.Text();
    // The byte figure is the running total and the chunk figure the size of each piece: 35, then
    // 35 + 2 = 37, then 37 + 4 = 41.
    EXPECT_EQ(client.Lines("received"),
              (std::vector<std::string>{"received 35 bytes, chunk 35 from 127.0.0.1",
                                        "received 37 bytes, chunk 2 from 127.0.0.1",
                                        "received 41 bytes, chunk 4 from 127.0.0.1"}));
    EXPECT_EQ(client.Lines("job:"), std::vector<std::string>{"job:   41 bytes"})
        << "only the complete message is described";
}

// A client used the other way round: the peer sends a request, and the
// completion test describes it in columns.
TEST(TcpClient, CompleteRequestIsDescribedInColumns) {
    // 22 + 25 + 21 + 1 = 69 bytes, the size the job line shows; the target's %20 comes back as a
    // blank from RequestTarget.
    const std::string incoming =
        "GET /a%20b?x HTTP/1.0\nContent-Type: text/plain\nUser-Agent: curl/8.5\n\n";
    LoopbackPeer peer(answerWith(incoming, AfterReply::hold));
    Client client(peer.Port());
    bool closed = true;
    ASSERT_TRUE(client.Exchange(request, &closed)) << client.Text();
    std::vector<std::string> described;
    for (const TraceLine& line : client.lines) {
        if (line.text.rfind("job:", 0) == 0 || line.text.rfind("url:", 0) == 0 ||
            line.text.rfind("agent:", 0) == 0 || line.text.rfind("Content-Type:", 0) == 0) {
            described.push_back(line.text);
        }
    }
    EXPECT_EQ(described, (std::vector<std::string>{"job:   69 bytes", "Content-Type: text/plain",
                                                   "url:   GET /a%20b?x", "agent: 20, curl/8.5"}));
    EXPECT_STREQ(client.RequestTarget().Text(), "/a b?x");
    EXPECT_EQ(shownText(client.ReceivedAgent()), "curl/8.5");
    EXPECT_EQ(client.BrowserKind(), 20);
    EXPECT_EQ(shownText(client.ReceivedContentType()), "text/plain");
}

TEST(TcpClient, RefusedConnectionLeavesTheClientNotConnected) {
    // ClosedPort is a port nobody listens on; a zero-length send still fails at the connect, and
    // Socket reads 0 when no socket is held.
    Client client(LoopbackPeer::ClosedPort());
    EXPECT_FALSE(client.SendRequest(request.data(), 0));
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(client.Socket(), 0);
    EXPECT_NE(client.Text().find("socket connect refused"), std::string::npos) << client.Text();
}

TEST(TcpClient, ReplyPastTheLimitFailsAndCloses) {
    // 4 000 bytes of a reply without length, and the peer would send more.
    const std::string reply = "HTTP/1.0 200 OK\n\n" + std::string(4000, 'x');
    LoopbackPeer peer(answerWith(reply, AfterReply::hold));
    Client client(peer.Port());
    // The default limit is 1048576 bytes; crossing the lowered one closes the socket, which is why
    // peer.Wait below returns.
    EXPECT_EQ(client.ReplyLimit(), 1048576u);
    client.SetReplyLimit(1000);
    bool closed = false;
    EXPECT_FALSE(client.Exchange(request, &closed));
    EXPECT_EQ(client.Text(), "reply too big, more than 1000 bytes");
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(client.Socket(), 0);
    peer.Wait(); // the peer saw the close
}

TEST(TcpClient, DisplayNameCarriesTheProcessId) {
    // Only the label is checked: the given word, a blank and the process id.
    Client client(80);
    EXPECT_EQ(shownText(client.DisplayLabel("client")),
              "client " + std::to_string(client.ProcessId()));
}

// DW_TCP_LOG only counts with a "dw.env"; the environment wins over it.
TEST(TcpClient, LogSwitchesFollowTheSetting) {
    struct Row {
        const char* name;
        std::string env;         // "dw.env" text; empty: no file
        const char* environment; // DW_TCP_LOG of the process; null: unset
        bool received;
        bool sent;
    };
    // Case does not matter for the name or the value, and "set " before the name is accepted;
    // "sendall" turns on sending alone, while "se" turns on nothing. The environment overrides
    // dw.env, but without a dw.env it is not consulted.
    const Row rows[] = {
        {"both, mixed case", "DW_TCP_LOG=BoTh\n", nullptr, true, true},
        {"rcve", "DW_TCP_LOG=rcve\n", nullptr, true, false},
        {"send and more letters", "set dw_tcp_log=sendall\n", nullptr, false, true},
        {"two letters", "DW_TCP_LOG=se\n", nullptr, false, false},
        {"something else", "DW_TCP_LOG=none\n", nullptr, false, false},
        {"not set", "DW_TRUST_CA=x\n", nullptr, false, false},
        {"the environment first", "DW_TCP_LOG=rcve\n", "send", false, true},
        {"no dw.env: not even the environment", "", "both", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedEnvironment environment("DW_TCP_LOG", row.environment);
        SettingsFolder folder(row.env);
        // ReadLogSettings must be called again for each row, because LogReceived and LogSent
        // report the last read.
        dwTcpBuffer::ReadLogSettings();
        EXPECT_EQ(dwTcpBuffer::LogReceived(), row.received);
        EXPECT_EQ(dwTcpBuffer::LogSent(), row.sent);
    }
}

// DW_TCP_TIMEOUT: whole seconds, read like DW_TCP_LOG; anything unusable
// keeps the blocking waits.
TEST(TcpClient, TimeoutSettingInSeconds) {
    struct Row {
        const char* name;
        std::string env;
        const char* environment;
        int32_t seconds;
    };
    // A leading blank and a trailing unit are skipped (" 7s" gives 7); a negative value or a
    // non-number gives 0, and an oversized value is clamped to maxTcpTimeoutSeconds.
    const Row rows[] = {
        {"seconds", "DW_TCP_TIMEOUT=15\n", nullptr, 15},
        {"a unit after the digits", "DW_TCP_TIMEOUT= 7s\n", nullptr, 7},
        {"zero", "DW_TCP_TIMEOUT=0\n", nullptr, 0},
        {"negative", "DW_TCP_TIMEOUT=-5\n", nullptr, 0},
        {"not a number", "DW_TCP_TIMEOUT=soon\n", nullptr, 0},
        {"too large for milliseconds", "DW_TCP_TIMEOUT=99999999999\n", nullptr,
         maxTcpTimeoutSeconds},
        {"not set", "DW_TCP_LOG=both\n", nullptr, 0},
        {"the environment first", "DW_TCP_TIMEOUT=15\n", "3", 3},
        {"no dw.env: not looked up", "", "3", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedEnvironment environment("DW_TCP_TIMEOUT", row.environment);
        SettingsFolder folder(row.env);
        EXPECT_EQ(findTcpTimeoutSeconds(), row.seconds);
    }
}

// The values a run names as unsound, though findTcpTimeoutSeconds reads
// them as best it can: all but a whole number of seconds up to 2147482.
TEST(TcpClient, WholeTimeoutSeconds) {
    const struct {
        const char* value;
        bool whole;
    } rows[] = {
        {"15", true},     {" 7 ", true},      {"0", true},          {"2147482", true},
        {"2147483", false}, {"7s", false},    {"-5", false},        {"soon", false},
        {"", false},      {"1 5", false},     {"99999999999", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(isWholeTimeoutSeconds(row.value), row.whole);
    }
}

TEST(TcpClient, LoggedExchangeWritesOneRecordEachWay) {
    // The variable is cleared so that only dw.env's "both" applies.
    ScopedEnvironment environment("DW_TCP_LOG", nullptr);
    SettingsFolder folder("DW_TCP_LOG=both\n");
    const std::string reply = "HTTP/1.0 200 OK\nContent-Length: 2\n\n1k";
    LoopbackPeer peer(answerWith(reply, AfterReply::close));
    {
        Client client(peer.Port());
        bool closed = false;
        ASSERT_TRUE(client.Exchange(request, &closed)) << client.Text();
    }
    // The log is read only after the inner block has destroyed the client.
    const std::string log = readWholeFile(folder / "message.log");
    const std::string rule(79, '-');
    // Each record is a rule of 79 dashes, a CRLF, a date and time stamp, the direction word, the
    // peer address and the byte count, a blank line, then the raw bytes with an optional CRLF
    // after them. "send" plus 14 blanks and "receipt" plus 11 blanks are both 18 characters, so
    // the two addresses start in the same column.
    const std::regex layout(
        rule + "\r\n\\d\\d/\\d\\d/\\d{4}  \\d\\d:\\d\\d:\\d\\d  send {14}127\\.0\\.0\\.1, " +
        std::to_string(request.size()) + " bytes\r\n\r\n" +
        "GET /x HTTP/1\\.0\nUser-Agent: test\n\n" + "(\r\n)?" + rule +
        "\r\n\\d\\d/\\d\\d/\\d{4}  \\d\\d:\\d\\d:\\d\\d  receipt {11}127\\.0\\.0\\.1, " +
        std::to_string(reply.size()) + " bytes\r\n\r\n" +
        "HTTP/1\\.0 200 OK\nContent-Length: 2\n\n1k(\r\n)?");
    EXPECT_TRUE(std::regex_match(log, layout)) << log;
}

TEST(TcpClient, LogTransferNeedsData) {
    Client client(80);
    // Null data fails with "NULL data"; a zero length fails too, though its message is not
    // checked.
    EXPECT_FALSE(client.LogTransfer(TransferDirection::sent, nullptr, 3, "x"));
    EXPECT_EQ(client.Text(), "NULL data");
    EXPECT_FALSE(client.LogTransfer(TransferDirection::sent, "abc", 0, "x"));
}

// DW_TRUST_CA is read only with a "dw.env", the environment first.
TEST(TcpClient, TrustSettingMustNameAReadableFile) {
    TempFolder elsewhere;
    const std::string pem = elsewhere / "ca.pem";
    // The file lies outside the settings folder, and its content is irrelevant because only its
    // readability is tested.
    writeWholeFile(pem, "not checked here\n");
    struct Row {
        const char* name;
        std::string env;
        const char* environment;
        bool done;
        std::string message;
    };
    // The environment's path wins even when dw.env names a readable file; with no dw.env that path
    // is never checked, so setup succeeds.
    const Row rows[] = {
        {"missing file", "DW_TRUST_CA=/no/such/ca.pem\n", nullptr, false,
         "not found /no/such/ca.pem (DW_TRUST_CA)"},
        {"readable file", "DW_TRUST_CA=" + pem + "\n", nullptr, true, ""},
        {"the environment first", "DW_TRUST_CA=" + pem + "\n", "/no/env.pem", false,
         "not found /no/env.pem (DW_TRUST_CA)"},
        {"no dw.env: not looked up", "", "/no/env.pem", true, ""},
        {"not set", "DW_TCP_LOG=both\n", nullptr, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedEnvironment environment("DW_TRUST_CA", row.environment);
        SettingsFolder folder(row.env);
        // SetEndpoint's result, kept in endpointSet, reflects the trust check.
        Client client(443);
        EXPECT_EQ(client.endpointSet, row.done);
        EXPECT_EQ(client.Text(), row.message);
    }
}

} // namespace
