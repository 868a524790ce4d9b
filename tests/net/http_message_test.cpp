#include "net/http_message.h"

#include "support/shown_text.h"
#include "text/bounded_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

uint32_t sizeOf(const std::string& bytes) {
    return static_cast<uint32_t>(bytes.size());
}

// The 40-byte reply of a body "1k".
const std::string sizedReply = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\n1k";

struct HeaderEndCase {
    const char* name;
    std::string bytes;
    uint32_t count; // 0: all of bytes
    uint32_t expected;
    const char* message; // after a failure
};

TEST(HeaderEnd, FindsTheFirstEmptyLineWithinTheCount) {
    const HeaderEndCase cases[] = {
        {"CR LF CR LF", "A: 1\r\n\r\nx", 0, 8, ""},
        {"LF LF", "A: 1\n\nx", 0, 6, ""},
        {"CR LF LF found by the LF LF rule", "A: 1\r\n\nx", 0, 7, ""},
        {"the earlier of the two", "A\n\nB\r\n\r\n", 0, 3, ""},
        {"empty line only", "\n\n", 0, 2, ""},
        {"no empty line", "A: 1\r\nB: 2\r\n", 0, 0, "MimeBuffer nl not found"},
        {"CR LF CR with its LF past the count", "A\r\n\r\n", 4, 0, "MimeBuffer nl not found"},
        {"LF with its LF past the count", "A\n\n", 2, 0, "MimeBuffer nl not found"},
    };
    for (const HeaderEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        char message[64];
        clearText(message);
        const uint32_t count = c.count == 0 ? sizeOf(c.bytes) : c.count;
        EXPECT_EQ(headerEnd(c.bytes.data(), count, message), c.expected);
        EXPECT_EQ(shownText(message), c.message);
    }
}

TEST(HeaderEnd, RefusesMissingBytes) {
    char message[64];
    clearText(message);
    EXPECT_EQ(headerEnd(nullptr, 5, message), 0u);
    EXPECT_EQ(shownText(message), "MimeBuffer NULL data");
    clearText(message);
    EXPECT_EQ(headerEnd("\n\n", 0, message), 0u);
    EXPECT_EQ(shownText(message), "MimeBuffer NULL data");
}

struct ClassifyCase {
    const char* name;
    std::string bytes;
    bool accepted;
    MimeKind kind;       // when accepted
    const char* message; // when refused
};

TEST(Classify, SortsMessagesByHowFarTheyHaveArrived) {
    const std::string getHead = "GET /x HTTP/1.0\n\n"; // 17 bytes
    const ClassifyCase cases[] = {
        {"reply, 39 of 40 bytes", sizedReply.substr(0, 39), true, mimeKindSizedOpen, ""},
        {"reply, all 40 bytes", sizedReply, true, mimeKindSizedComplete, ""},
        {"reply, 41 bytes", sizedReply + "x", false, mimeKindUnknown,
         "mimebuffer post too big 41 > 40"},
        {"reply head not closed", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n", true,
         mimeKindSizedOpen, ""},
        {"closed reply head without Content-Length", "HTTP/1.0 200 OK\r\n\r\n1ok", false,
         mimeKindUnknown, "not found Content-Length"},
        {"post with LF line ends", "POST /x HTTP/1.0\nContent-Length: 3\n\nabc", true,
         mimeKindSizedComplete, ""},
        {"GET head complete", getHead, true, mimeKindGetComplete, ""},
        {"GET head with a byte after it", getHead + "y", false, mimeKindUnknown,
         "mimebuffer get 17 not = to end 18"},
        {"GET head not closed", "GET /x HTTP/1.0\n", true, mimeKindGetOpen, ""},
        {"4 bytes", "GET ", true, mimeKindShort, ""},
        {"5 bytes of a reply", "HTTP/", true, mimeKindSizedOpen, ""},
        {"HTTP without the slash", "HTTPS x\n\n", true, mimeKindHttpOther, ""},
        {"method in lower case", "get /x HTTP/1.0\n\n", true, mimeKindUnknown, ""},
        {"other method", "PUT /x HTTP/1.0\n\n", true, mimeKindUnknown, ""},
        {"body without line ends", "HTTP/1.1 200 OK\nContent-Length: 2\n\n1k", true,
         mimeKindSizedComplete, ""},
    };
    for (const ClassifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        char message[64];
        clearText(message);
        MimeKind kind = mimeKindHttpOther;
        ASSERT_EQ(classify(c.bytes.data(), sizeOf(c.bytes), kind, message), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(kind, c.kind);
        }
        EXPECT_EQ(shownText(message), c.message);
    }
}

TEST(Classify, RefusesMissingBytes) {
    char message[64];
    clearText(message);
    MimeKind kind = mimeKindShort;
    EXPECT_FALSE(classify(nullptr, 10, kind, message));
    EXPECT_EQ(shownText(message), "MimeBuffer NULL data");
}

struct FindHeaderCase {
    const char* name;
    const char* header;
    std::string text;
    const char* value;   // "": not found
    const char* message; // after a failure
};

TEST(FindHeader, FindsTheFirstMatchingLineOfTheHeaderBlock) {
    const FindHeaderCase cases[] = {
        {"case does not matter", "Content-Length", "HTTP/1.0 200 OK\r\ncontent-length: 7\r\n\r\n",
         "7", ""},
        {"a blank after the colon is needed", "Content-Length",
         "HTTP/1.0 200 OK\r\nContent-Length:7\r\n\r\n", "", "not found Content-Length"},
        {"the first of two", "Server", "A\nServer: one\nServer: two\n\n", "one", ""},
        {"CR LF: the empty line ends the search", "Server", "A\r\n\r\nServer: body\r\n", "",
         "not found Server"},
        {"LF only: the search goes on into the body", "Server", "A\n\nServer: body\n", "body", ""},
        {"a blank line ends the search", "Server", "A\n  \nServer: x\n", "", "not found Server"},
        {"a last line without a line end is not read", "Server", "A\r\nServer: x", "",
         "not found Server"},
        {"CR alone ends a line", "Server", "A\rServer: x\r\r\n", "x", ""},
        {"value keeps what follows the one blank", "X-Mark", "X-Mark:   a b \n\n", "  a b", ""},
    };
    for (const FindHeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        char value[32];
        clearText(value);
        char message[64];
        clearText(message);
        const bool found = findHeader(c.header, c.text.c_str(), value, message);
        EXPECT_EQ(found, *c.value != '\0');
        EXPECT_EQ(shownText(value), c.value);
        EXPECT_EQ(shownText(message), c.message);
    }
}

TEST(FindHeader, CutsTheValueAtTheCallersCapacity) {
    char value[4];
    clearText(value);
    char message[64];
    clearText(message);
    ASSERT_TRUE(findHeader("X-Long", "X-Long: abcdef\n\n", value, message));
    EXPECT_STREQ(value, "abc");
}

TEST(FindHeader, RefusesABlankNameAndAMissingText) {
    char value[8];
    clearText(value);
    char message[64];
    clearText(message);
    EXPECT_FALSE(findHeader("  ", "A: 1\n\n", value, message));
    EXPECT_EQ(shownText(message), "MimeBuffer NULL data");
    EXPECT_FALSE(findHeader("A", nullptr, value, message));
    EXPECT_EQ(shownText(message), "MimeBuffer No MimeBuffer");
}

TEST(FindHeader, StopsAtTheCount) {
    const std::string text = "A: 1\nServer: x\n\n";
    char value[8];
    clearText(value);
    char message[64];
    clearText(message);
    // The line end after "x" lies past the count, so the line is not read.
    EXPECT_FALSE(findHeaderWithin("Server", text.c_str(), 14, value, message));
    EXPECT_TRUE(findHeaderWithin("Server", text.c_str(), 15, value, message));
}

TEST(ContentLength, ReadsTheLeadingNumberOfTheValue) {
    const struct {
        const char* text;
        int64_t expected;
    } cases[] = {
        {"Content-Length: 12\n\n", 12},
        {"Content-Length:    12\n\n", 12},
        {"Content-Length: 3 bytes\n\n", 3},
        {"Content-Length: none\n\n", 0},
        {"Content-Length: 123456789012345\n\n", 2147483647}, // 11 characters, held at the top
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int64_t length = -1;
        char message[64];
        clearText(message);
        ASSERT_TRUE(findContentLength(c.text, 100, length, message));
        EXPECT_EQ(length, c.expected);
    }
}

} // namespace
