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
#include <regex>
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

// Just past the first LF LF or CR LF CR LF, whichever starts first; 0
// without either.
uint32_t firstBlankLineEnd(const std::string& input) {
    const size_t lf = input.find("\n\n");
    const size_t crlf = input.find("\r\n\r\n");
    if (lf == std::string::npos && crlf == std::string::npos) {
        return 0;
    }
    return static_cast<uint32_t>(crlf < lf ? crlf + 4 : lf + 2);
}

bool startsWith(const std::string& input, const char* prefix) {
    return input.rfind(prefix, 0) == 0;
}

// True when the head has a "Content-Length: " line whose number is length
// (leading blanks, a plus sign and zeros allowed).
bool headSaysLength(const std::string& head, uint32_t length) {
    const std::regex line("(^|[\r\n\f])content-length: *\\+?0*" +
                              (length == 0 ? std::string("0") : std::to_string(length)) +
                              "([^0-9]|$)",
                          std::regex::icase);
    return std::regex_search(head, line);
}

// What classify makes of the input, checked against the input itself: the
// kind follows from its first bytes and its blank line, and a sized message
// is complete exactly when its body has the length its head gives.
void checkClassify(const std::string& input, const char* bytes, uint32_t count, uint32_t headEnd) {
    char message[64];
    clearText(message);
    MimeKind kind = mimeKindUnknown;
    const bool acceptable = classify(bytes, count, kind, message);
    if (count == 0) {
        EXPECT_FALSE(acceptable);
        return;
    }
    if (count <= 4) {
        EXPECT_TRUE(acceptable);
        EXPECT_EQ(kind, mimeKindShort);
        return;
    }
    if (startsWith(input, "POST ") || startsWith(input, "HTTP/")) {
        if (acceptable && kind == mimeKindSizedComplete) {
            ASSERT_GT(headEnd, 0u);
            EXPECT_TRUE(headSaysLength(input.substr(0, headEnd), count - headEnd));
        } else if (acceptable) {
            EXPECT_EQ(kind, mimeKindSizedOpen);
        }
    } else if (startsWith(input, "GET ")) {
        EXPECT_EQ(acceptable, headEnd == 0 || headEnd == count) << message;
        if (acceptable) {
            EXPECT_EQ(kind, headEnd == 0 ? mimeKindGetOpen : mimeKindGetComplete);
        }
    } else {
        EXPECT_TRUE(acceptable);
        EXPECT_EQ(kind, startsWith(input, "HTTP") ? mimeKindHttpOther : mimeKindUnknown);
    }
}

// Every parser over one input, each checked against what the input itself
// says where that can be told.
void parseAll(const std::string& input) {
    const auto count = static_cast<uint32_t>(input.size());
    std::vector<char> exact(input.begin(), input.end()); // no zero byte after it
    const char* bytes = exact.empty() ? nullptr : exact.data();
    const std::string text = input.c_str(); // up to its first NUL
    char message[64];
    clearText(message);

    const uint32_t end = headerEnd(bytes, count, message);
    EXPECT_EQ(end, firstBlankLineEnd(input));
    checkClassify(input, bytes, count, end);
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

// Each sample is a whole message: every shorter cut of it is still open.
TEST(HttpParsersFuzz, TruncatedMessagesAreCompleteOnlyWhenWhole) {
    const std::string samples[] = {
        "HTTP/1.0 200 OK\r\nContent-Length: 2\r\nServer:Apache\r\n\r\n1k",
        "GET /a%20b?x HTTP/1.0\nUser-Agent: Mozilla (Windows CE; Smartphone; 320x240)\n\n",
        "POST /\"a b\" HTTP/1.1\nContent-Type: text/plain\nContent-Length: 3\n\nabc",
    };
    for (const std::string& sample : samples) {
        for (size_t length = 0; length <= sample.size(); ++length) {
            SCOPED_TRACE(length);
            const std::string cut = sample.substr(0, length);
            parseAll(cut);
            char message[64];
            clearText(message);
            MimeKind kind = mimeKindUnknown;
            const bool acceptable =
                classify(cut.data(), static_cast<uint32_t>(length), kind, message);
            EXPECT_EQ(acceptable && (kind == mimeKindGetComplete || kind == mimeKindSizedComplete),
                      length == sample.size())
                << kind;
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
