// Truncated and random messages through every parser of a reply or request.
// Byte-counted parsers get an exact-size copy with no zero byte after it, so
// the sanitizer build catches any read past the count.

#include "net/http_agent.h"
#include "net/http_lines.h"
#include "net/http_message.h"
#include "net/http_mime_buffer.h"
#include "net/http_url.h"

#include "text/bounded_text.h"
#include "text/heap_block.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Pieces that steer random input towards the parsers' interesting paths.
const std::string pieces[] = {
    "GET ",
    "POST ",
    "HTTP/",
    "HTTP",
    "\r",
    "\n",
    "\r\n",
    "\n\n",
    "\r\n\r\n",
    ":",
    " ",
    "Content-Length: ",
    "content-length: 1",
    "Server:",
    "User-Agent: ",
    "Content-Type: ",
    "\"",
    "%",
    "%4",
    "%ee",
    "+",
    "/",
    "?",
    "0",
    "7",
    "99999999999",
    "Windows CE; ",
    "x",
    ")",
    "Mozilla",
    "Safari",
    ";",
    "\t",
    "\f",
    std::string(1, '\0'),
};

std::string randomMessage(std::mt19937& random) {
    std::uniform_int_distribution<int> pieceCount(0, 24);
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> coin(0, 3);
    std::string message;
    for (int n = pieceCount(random); n > 0; --n) {
        if (coin(random) == 0) {
            message += static_cast<char>(byte(random));
        } else {
            message += pieces[pick(random)];
        }
    }
    return message;
}

// Every parser over one input; only the invariants the parsers promise.
void parseAll(const std::string& input) {
    const auto count = static_cast<uint32_t>(input.size());
    std::vector<char> exact(input.begin(), input.end()); // no zero byte after it
    const char* bytes = exact.empty() ? nullptr : exact.data();
    const std::string text = input.c_str(); // up to its first NUL
    char message[64];
    clearText(message);

    const uint32_t end = headerEnd(bytes, count, message);
    EXPECT_LE(end, count);
    MimeKind kind = mimeKindUnknown;
    if (classify(bytes, count, kind, message)) {
        EXPECT_GE(kind, mimeKindUnknown);
        EXPECT_LE(kind, mimeKindHttpOther);
    }
    char value[32];
    clearText(value);
    (void)findHeaderWithin("Content-Length", bytes, count, value, message);
    (void)findHeader("Server", text.c_str(), value, message);

    dwMimeBuffer buffer;
    for (bool strict : {false, true}) {
        if (buffer.Load(bytes, count, strict)) {
            EXPECT_EQ(buffer.HeaderLength() + buffer.BodyLength(), count);
            releaseBlock(buffer.RequestTarget(nullptr));
            (void)buffer.UserAgent(value);
        }
    }

    dwUrl url;
    if (url.Parse(text.c_str())) {
        EXPECT_LE(url.TextLength(), text.size());
    }
    (void)classifyAgent(text.c_str());

    dwHttp http;
    (void)http.ParseReplyHeaders(text.c_str());
}

TEST(HttpParsersFuzz, TruncatedMessagesNeverCrash) {
    const std::string samples[] = {
        "HTTP/1.0 200 OK\r\nContent-Length: 2\r\nServer:Apache\r\n\r\n1k",
        "GET /a%20b?x HTTP/1.0\nUser-Agent: Mozilla (Windows CE; Smartphone; 320x240)\n\n",
        "POST /\"a b\" HTTP/1.1\nContent-Type: text/plain\nContent-Length: 3\n\nabc",
    };
    for (const std::string& sample : samples) {
        for (size_t length = 0; length <= sample.size(); ++length) {
            SCOPED_TRACE(length);
            parseAll(sample.substr(0, length));
        }
    }
}

TEST(HttpParsersFuzz, RandomMessagesNeverCrash) {
    std::mt19937 random(20261216); // fixed: a failure repeats
    for (int round = 0; round < 3000; ++round) {
        const std::string input = randomMessage(random);
        SCOPED_TRACE(round);
        parseAll(input);
    }
}

} // namespace
