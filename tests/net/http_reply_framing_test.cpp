// Where a reply ends by its own framing. The expected lengths are counted by
// hand from the wire bytes of each row, not taken from the code.

#include "net/http_reply_framing.h"

#include "text/bounded_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string message(const char* area) {
    std::string text(area);
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

const std::string sized = "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\n";                // 38 bytes
const std::string chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n"; // 47 bytes

struct FrameCase {
    const char* name;
    std::string bytes;
    bool closed;
    ReplyState state;
    uint32_t framedLength; // when whole
    const char* message;   // when broken
};

TEST(ReplyFraming, EndsWhereTheReplySaysAndNowhereElse) {
    const FrameCase cases[] = {
        {"status line begun", "HTT", false, ReplyState::more, 0, ""},
        {"not a status line", "1ok", false, ReplyState::broken, 0,
         "reply has no HTTP status line: 1ok"},
        {"status line without a code", "HTTP/1.0 OK\r\n\r\n", false, ReplyState::broken, 0,
         "reply has no HTTP status line: HTTP/1.0 OK"},
        {"head open", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n", false, ReplyState::more, 0, ""},
        {"body short", sized + "1o", false, ReplyState::more, 0, ""},
        {"body whole", sized + "1ok", false, ReplyState::whole, 41, ""},
        {"bytes after the body dropped", sized + "1ok and more", false, ReplyState::whole, 41, ""},
        {"body cut by the close", sized + "1o", true, ReplyState::broken, 0,
         "reply cut short, 2 of 3 bytes"},
        {"head cut by the close", "HTTP/1.0 200 OK\r\n", true, ReplyState::broken, 0,
         "MimeBuffer nl not found"},
        {"no length: the close ends it", "HTTP/1.0 200 OK\n\n1ok", true, ReplyState::whole, 20, ""},
        {"no length: read on", "HTTP/1.0 200 OK\n\n1ok", false, ReplyState::more, 0, ""},
        {"length with blanks and any case", "HTTP/1.0 200 OK\ncontent-length:\t3 \n\n1ok", false,
         ReplyState::whole, 39, ""},
        {"negative length", "HTTP/1.0 200 OK\nContent-Length: -1\n\n", false, ReplyState::broken, 0,
         "bad Content-Length -1"},
        {"length with a sign", "HTTP/1.0 200 OK\nContent-Length: +3\n\n1ok", false,
         ReplyState::broken, 0, "bad Content-Length +3"},
        {"empty length", "HTTP/1.0 200 OK\nContent-Length:\n\n", false, ReplyState::broken, 0,
         "bad Content-Length"},
        {"length past 31 bits", "HTTP/1.0 200 OK\nContent-Length: 2147483648\n\n", false,
         ReplyState::broken, 0, "bad Content-Length 2147483648"},
        {"a length in the body is no header", "HTTP/1.0 200 OK\n\nContent-Length: 1\n", false,
         ReplyState::more, 0, ""},
        {"204 has no body", "HTTP/1.0 204 No Content\r\nContent-Length: 9\r\n\r\n", false,
         ReplyState::whole, 46, ""},
        {"chunks whole", chunkedHead + "3\r\n1ok\r\n0\r\n\r\nrest", false, ReplyState::whole, 60,
         ""},
        {"chunks with LF ends and a trailer", chunkedHead + "3\n1ok\n0\nA: b\n\n", false,
         ReplyState::whole, 61, ""},
        {"chunk size line open", chunkedHead + "3", false, ReplyState::more, 0, ""},
        {"last chunk without its empty line", chunkedHead + "3\r\n1ok\r\n0\r\n", false,
         ReplyState::more, 0, ""},
        {"chunks cut by the close", chunkedHead + "3\r\n1o", true, ReplyState::broken, 0,
         "reply cut short in its chunks"},
        {"chunk size not hex", chunkedHead + "g\r\n", false, ReplyState::broken, 0,
         "bad chunk size g"},
        {"chunk size too large", chunkedHead + "80000000\r\n", false, ReplyState::broken, 0,
         "bad chunk size 80000000"},
        {"chunk data longer than its size", chunkedHead + "1\r\n1ok\r\n", false, ReplyState::broken,
         0, "bad chunk end at 51"},
        {"coding other than chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n",
         false, ReplyState::broken, 0, "unsupported Transfer-Encoding gzip, chunked"},
        // Read to the close, "1a" would be the answer: the line must fail instead.
        {"blank before the colon", "HTTP/1.1 200 OK\r\nTransfer-Encoding : chunked\r\n\r\n1a\r\n",
         true, ReplyState::broken, 0, "bad header line in the reply"},
        {"tab before the colon", "HTTP/1.0 200 OK\nContent-Length\t: 3\n\n1ok", false,
         ReplyState::broken, 0, "bad header line in the reply"},
        {"no name before the colon", "HTTP/1.0 200 OK\n: 3\n\n1ok", true, ReplyState::broken, 0,
         "bad header line in the reply"},
        {"malformed line in a reply without body", "HTTP/1.1 204 None\r\nA b: c\r\n\r\n", false,
         ReplyState::broken, 0, "bad header line in the reply"},
        {"a line without a colon is no header",
         "HTTP/1.0 200 OK\nno colon\nContent-Length: 3\n\n1ok", false, ReplyState::whole, 47, ""},
        {"two lengths that disagree",
         "HTTP/1.0 200 OK\nContent-Length: 3\nContent-Length: 5\n\n1ok", false, ReplyState::broken,
         0, "Content-Length mismatch: 3 and 5"},
        {"two lengths that agree", "HTTP/1.0 200 OK\nContent-Length: 3\ncontent-length: 03\n\n1ok",
         false, ReplyState::whole, 57, ""},
        {"a bad second length", "HTTP/1.0 200 OK\nContent-Length: 3\nContent-Length: x\n\n1ok",
         false, ReplyState::broken, 0, "bad Content-Length x"},
        // 304 and 1xx end with their head even while the peer keeps the connection.
        {"304 has no body", "HTTP/1.1 304 Not Modified\r\nContent-Length: 9\r\n\r\n", false,
         ReplyState::whole, 48, ""},
        {"101 is an answer without body", "HTTP/1.1 101 Switching\r\nContent-Length: 9\r\n\r\n",
         false, ReplyState::whole, 45, ""},
        {"blank before a chunk extension", chunkedHead + "5 ;x=y\r\nhello\r\n0\r\n\r\n", false,
         ReplyState::whole, 67, ""},
        {"blanks after a chunk size", chunkedHead + "5 \t\r\nhello\r\n0\r\n\r\n", false,
         ReplyState::whole, 64, ""},
        {"a blank inside a chunk size", chunkedHead + "5 5\r\nhello\r\n", false, ReplyState::broken,
         0, "bad chunk size 5 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char area[128];
        clearText(area);
        ReplyFrame frame;
        const ReplyState state = frameReply(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()),
                                            c.closed, frame, area);
        EXPECT_EQ(state, c.state);
        if (c.state == ReplyState::whole) {
            EXPECT_EQ(frame.framedLength, c.framedLength);
        }
        if (c.state == ReplyState::broken) {
            EXPECT_EQ(message(area), c.message);
        }
    }
}

// A 100 Continue (any 1xx but 101) comes before the answer: the answer is
// the reply after it, whose status the frame carries.
TEST(ReplyFraming, PassesOverInterimReplies) {
    const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n"; // 25 bytes
    struct InterimCase {
        const char* name;
        std::string bytes;
        ReplyState state;
        uint32_t replyStart;
        uint32_t framedLength;
        int32_t status;
        const char* reason;
    };
    const InterimCase cases[] = {
        {"100, then the answer", interim + sized + "1ok", ReplyState::whole, 25, 66, 200, "OK"},
        {"two interim replies with lines",
         "HTTP/1.1 103 Hints\nLink: x\n\n" + interim + "HTTP/1.1 404 Gone\n\n", ReplyState::more,
         53, 0, 404, "Gone"},
        {"100 alone: the answer is still to come", interim, ReplyState::more, 25, 0, 0, ""},
        {"the answer cut in its status line", interim + "HTTP/1.1 2", ReplyState::more, 25, 0, 0,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyFrame frame;
        EXPECT_EQ(frameReply(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), false, frame,
                             nullptr),
                  c.state);
        EXPECT_EQ(frame.replyStart, c.replyStart);
        EXPECT_EQ(frame.framedLength, c.framedLength);
        EXPECT_EQ(frame.status, c.status);
        EXPECT_EQ(message(frame.reason), c.reason);
    }
    // The answer moves to the start, over the interim reply.
    std::string bytes = interim + sized + "1ok";
    ReplyFrame frame;
    ASSERT_EQ(frameReply(bytes.data(), static_cast<uint32_t>(bytes.size()), false, frame, nullptr),
              ReplyState::whole);
    EXPECT_EQ(bytes.substr(0, takeAnswer(bytes.data(), frame)), sized + "1ok");
    EXPECT_EQ(frame.headerLength, 38u);
}

// Fed a byte at a time to one frame, every reply ends where it ends when
// it comes in one piece, with the same verdict.
TEST(ReplyFraming, ReadInPiecesEndsWhereItEndsWhole) {
    const std::string replies[] = {
        sized + "1ok!!",
        "HTTP/1.1 100 Continue\n\nHTTP/1.0 200 OK\nContent-Length: 3\n\n1ok",
        "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\nrest", // CR LF then LF closes the head
        chunkedHead + "3;a=b\r\n1ok\r\n10\r\n0123456789abcdef\r\n0\r\nT: 1\r\nU: 2\r\n\r\nafter",
        chunkedHead + "3\n1ok\n0\n\n",
        chunkedHead + "3\r\n1okX",
        "HTTP/1.0 200 OK\r\nContent-Length : 3\r\n\r\n1ok",
        "HTTP/1.1 304 Not Modified\r\n\r\nmore",
    };
    for (const std::string& reply : replies) {
        SCOPED_TRACE(reply);
        char wholeArea[128];
        clearText(wholeArea);
        ReplyFrame whole;
        const ReplyState expected =
            frameReply(reply.data(), static_cast<uint32_t>(reply.size()), false, whole, wholeArea);
        char area[128];
        clearText(area);
        ReplyFrame frame;
        ReplyState state = ReplyState::more;
        uint32_t count = 0;
        while (state == ReplyState::more && count < reply.size()) {
            ++count;
            state = frameReply(reply.data(), count, false, frame, area);
        }
        EXPECT_EQ(state, expected);
        EXPECT_EQ(frame.framedLength, whole.framedLength);
        EXPECT_EQ(frame.status, whole.status);
        EXPECT_EQ(message(area), message(wholeArea));
    }
}

TEST(ReplyFraming, DecodesChunksInPlace) {
    const std::pair<std::string, std::string> cases[] = {
        {"3\r\n1ok\r\n0\r\n\r\n", "1ok"},
        {"2;name=value\r\n1 \r\nA\r\nten bytes!\r\n0\r\nTrailer: x\r\n\r\n", "1 ten bytes!"},
        {"2 ;x=y\r\n1o\r\n1 \r\nk\r\n0\r\n\r\n", "1ok"},
        {"0\r\n\r\n", ""},
    };
    for (const auto& [body, decoded] : cases) {
        SCOPED_TRACE(body);
        std::string reply = chunkedHead + body;
        ReplyFrame frame;
        ASSERT_EQ(
            frameReply(reply.data(), static_cast<uint32_t>(reply.size()), false, frame, nullptr),
            ReplyState::whole);
        const uint32_t length = decodeChunkedInPlace(reply.data(), frame);
        EXPECT_EQ(reply.substr(0, length), chunkedHead + decoded);
    }
}

TEST(ReplyFraming, ReadsTheStatusLine) {
    struct StatusCase {
        std::string line;
        bool read;
        int32_t status;
        const char* reason;
    };
    const StatusCase cases[] = {
        {"HTTP/1.0 200 OK\r\n", true, 200, "OK"},
        {"HTTP/1.1 404 Not Found\n", true, 404, "Not Found"},
        {"HTTP/1.1 500\r\n", true, 500, ""},
        {"HTTP/1.1 503 Jam\x1b[2J\r\n", true, 503, "Jam?[2J"},
        {"HTTP/1.1 20 OK\r\n", false, 0, ""},
        {"HTTP/1.1 2000 OK\r\n", false, 0, ""},
        {"HTTP/x.1 200 OK\r\n", false, 0, ""},
        {"http/1.1 200 OK\r\n", false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        int32_t status = -1;
        char reason[replyReasonCapacity + 1];
        EXPECT_EQ(
            readStatusLine(c.line.data(), static_cast<uint32_t>(c.line.size()), status, reason),
            c.read);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(message(reason), c.reason);
    }
}

} // namespace
