#include "net/http_mime_buffer.h"

#include "support/shown_text.h"
#include "text/bounded_text.h"
#include "text/heap_block.h"

#include <gtest/gtest.h>

#include <string>

namespace {

uint32_t sizeOf(const std::string& bytes) {
    return static_cast<uint32_t>(bytes.size());
}

std::string targetOf(dwMimeBuffer& buffer, bool* isPost) {
    char* target = buffer.RequestTarget(isPost);
    if (target == nullptr) {
        return "(null)";
    }
    std::string text(target);
    releaseBlock(target);
    return text;
}

struct LoadCase {
    const char* name;
    std::string bytes;
    bool strict;
    bool loaded;
    uint32_t headerLength; // when loaded
    const char* message;   // when refused
};

TEST(MimeBuffer, LoadsWholeMessagesAndMeasuresThem) {
    const std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\n1k"; // head 38
    const LoadCase cases[] = {
        {"complete reply, strict", reply, true, true, 38, ""},
        {"complete GET, strict", "GET /x HTTP/1.0\n\n", true, true, 17, ""},
        {"reply not all there, strict", reply.substr(0, 39), true, false, 0,
         "mimebuffer need more data"},
        {"reply not all there, not strict", reply.substr(0, 39), false, true, 38, ""},
        {"unknown kind, strict", "hello\n\nworld", true, false, 0, "mimebuffer not mime data"},
        {"unknown kind with a body, not strict", "hello\n\nworld", false, true, 7, ""},
        {"HTTP without slash may have a body", "HTTPX\n\nbody", true, true, 7, ""},
        {"classify's refusal passes on", reply + "x", false, false, 0,
         "mimebuffer post too big 41 > 40"},
        {"no closed head, not strict", "abcdef", false, false, 0, "MimeBuffer nl not found"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        dwMimeBuffer buffer;
        ASSERT_EQ(buffer.Load(c.bytes.data(), sizeOf(c.bytes), c.strict), c.loaded);
        if (!c.loaded) {
            EXPECT_EQ(shownText(buffer.Message()), c.message);
            EXPECT_EQ(buffer.Data(), nullptr);
            EXPECT_EQ(buffer.TotalLength(), 0u);
            continue;
        }
        EXPECT_EQ(buffer.TotalLength(), sizeOf(c.bytes));
        EXPECT_EQ(buffer.HeaderLength(), c.headerLength);
        EXPECT_EQ(buffer.BodyLength(), sizeOf(c.bytes) - c.headerLength);
        EXPECT_EQ(std::string(buffer.Data(), buffer.TotalLength()), c.bytes);
        EXPECT_EQ(buffer.Data()[buffer.TotalLength()], '\0');
    }
}

TEST(MimeBuffer, AFailedLoadClearsAnEarlierOne) {
    dwMimeBuffer buffer;
    ASSERT_TRUE(buffer.Load("GET /x HTTP/1.0\n\n", 17, true));
    EXPECT_FALSE(buffer.Load(nullptr, 3, true));
    EXPECT_EQ(shownText(buffer.Message()), "MimeBuffer NULL data");
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.HeaderLength(), 0u);
}

struct TargetCase {
    const char* name;
    std::string bytes;
    const char* target;
    bool isPost;
};

TEST(MimeBuffer, RequestTargetRunsToTheFirstBlankOutsideQuotes) {
    const TargetCase cases[] = {
        {"GET", "GET /a%20b?x HTTP/1.0\n\n", "/a%20b?x", false},
        {"POST", "POST /form HTTP/1.0\nContent-Length: 0\n\n", "/form", true},
        {"reply: the version", "HTTP/1.0 200 OK\nContent-Length: 0\n\n", "1.0", true},
        {"quoted blanks stay", "GET /\"a b\"/c HTTP/1.0\n\n", "/\"a b\"/c", false},
        {"an open quote runs to the line end", "GET /\"a b HTTP/1.0\n\n", "/\"a b HTTP/1.0", false},
        {"no version", "GET /x\n\n", "/x", false},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        dwMimeBuffer buffer;
        ASSERT_TRUE(buffer.Load(c.bytes.data(), sizeOf(c.bytes), false));
        bool isPost = !c.isPost;
        EXPECT_EQ(targetOf(buffer, &isPost), c.target);
        EXPECT_EQ(isPost, c.isPost);
    }
}

TEST(MimeBuffer, RequestTargetNeedsAKnownMethod) {
    dwMimeBuffer buffer;
    EXPECT_EQ(targetOf(buffer, nullptr), "(null)");
    EXPECT_EQ(shownText(buffer.Message()), "MimeBuffer No MimeBuffer");
    ASSERT_TRUE(buffer.Load("PUT /x HTTP/1.0\n\n", 17, false));
    EXPECT_EQ(targetOf(buffer, nullptr), "(null)");
    EXPECT_EQ(shownText(buffer.Message()), "MimeBuffer GET and POST not found");
}

TEST(MimeBuffer, NamedLookupsReadTheLoadedMessage) {
    const std::string request =
        "POST /x HTTP/1.0\r\nUser-Agent: dwtcp/1.0\r\ncontent-type: text/plain\r\n"
        "Content-Length: 0\r\n\r\n";
    dwMimeBuffer buffer;
    char value[32];
    clearText(value);
    EXPECT_FALSE(buffer.UserAgent(value));
    EXPECT_EQ(shownText(buffer.Message()), "MimeBuffer No MimeBuffer");
    ASSERT_TRUE(buffer.Load(request.data(), sizeOf(request), true));
    ASSERT_TRUE(buffer.UserAgent(value));
    EXPECT_EQ(shownText(value), "dwtcp/1.0");
    ASSERT_TRUE(buffer.ContentType(value));
    EXPECT_EQ(shownText(value), "text/plain");
}

} // namespace
