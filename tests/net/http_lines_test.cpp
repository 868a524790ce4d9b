#include "net/http_lines.h"

#include "support/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string contentsOf(dwBufferDynamic& head) {
    uint32_t length = 0;
    const char* bytes = head.Contents(&length);
    return bytes == nullptr ? std::string() : std::string(bytes, length);
}

struct HeadCase {
    const char* name;
    int32_t level;
    const char* basePath;
    const char* requestPath;
    const char* host;
    int32_t port;
    int32_t defaultPort;
    bool withBody;
    const char* expected;
};

// The head as an exchange writes it: request line, content lines, host,
// user agent, the closing empty line; every line ends in CR LF.
TEST(HttpLines, WriteTheRequestHeadLineByLine) {
    const HeadCase cases[] = {
        {"the label client's request", httpLevel10, "", "/epl/Hello%20world/Line%202", "192.0.2.7",
         80, 80, false,
         "GET /epl/Hello%20world/Line%202 HTTP/1.0\r\nHost: 192.0.2.7\r\n"
         "User-Agent: dwtcp/0.01 dwtcp/1.0\r\n\r\n"},
        {"a name and a port other than the default", httpLevel10, "", "/zpl/A", "Printers.example",
         8080, 80, false,
         "GET /zpl/A HTTP/1.0\r\nHost: Printers.example:8080\r\n"
         "User-Agent: dwtcp/0.01 dwtcp/1.0\r\n\r\n"},
        {"https on its default port", httpLevel10, "", "/zpl/A", "printers.example", 443, 443,
         false,
         "GET /zpl/A HTTP/1.0\r\nHost: printers.example\r\n"
         "User-Agent: dwtcp/0.01 dwtcp/1.0\r\n\r\n"},
        {"http on the https port", httpLevel10, "", "/zpl/A", "10.0.0.5", 443, 80, false,
         "GET /zpl/A HTTP/1.0\r\nHost: 10.0.0.5:443\r\nUser-Agent: dwtcp/0.01 dwtcp/1.0\r\n\r\n"},
        {"an IPv6 address in brackets", httpLevel10, "", "/zpl/A", "::1", 8443, 443, false,
         "GET /zpl/A HTTP/1.0\r\nHost: [::1]:8443\r\nUser-Agent: dwtcp/0.01 dwtcp/1.0\r\n\r\n"},
        {"brackets given are kept", httpLevel10, "", "/zpl/A", "[::1]", 80, 80, false,
         "GET /zpl/A HTTP/1.0\r\nHost: [::1]\r\nUser-Agent: dwtcp/0.01 dwtcp/1.0\r\n\r\n"},
        {"HTTP/1.1", httpLevel11, "", "/zpl/A", "printers.example", 80, 80, false,
         "GET /zpl/A HTTP/1.1\r\nHost: printers.example\r\n"
         "User-Agent: dwtcp/0.01 dwtcp/1.0\r\n\r\n"},
        {"blank host: no Host line", httpLevel10, "", "/zpl/A", " ", 80, 80, false,
         "GET /zpl/A HTTP/1.0\r\nUser-Agent: dwtcp/0.01 dwtcp/1.0\r\n\r\n"},
        {"base path before the request path", httpLevel10, "/print", "/zpl/A", "192.0.2.7", 80, 80,
         false,
         "GET /print/zpl/A HTTP/1.0\r\nHost: 192.0.2.7\r\n"
         "User-Agent: dwtcp/0.01 dwtcp/1.0\r\n\r\n"},
        {"a body: POST and its content lines", httpLevel10, "", "/job", "192.0.2.7", 80, 80, true,
         "POST /job HTTP/1.0\r\nContent-Type: application/x-Korvane-\r\nContent-Length: 12\r\n"
         "Host: 192.0.2.7\r\nUser-Agent: dwtcp/0.01 dwtcp/1.0\r\n\r\n"},
        {"level 0: no version, no headers", httpLevelNone, "", "/zpl/A", "printers.example", 80, 80,
         false, "GET /zpl/A\r\n\r\n"},
    };
    for (const HeadCase& c : cases) {
        SCOPED_TRACE(c.name);
        dwHttp http;
        http.SetLevel(c.level);
        dwBufferDynamic head;
        ASSERT_TRUE(http.RequestLine(c.basePath, c.requestPath, head, c.withBody));
        if (c.withBody) {
            ASSERT_TRUE(http.ContentLines("application/x-Korvane-", 12, head));
        }
        ASSERT_TRUE(http.HostLine(c.host, c.port, c.defaultPort, head));
        ASSERT_TRUE(http.UserAgentLine("dwtcp/0.01 dwtcp/1.0", head));
        ASSERT_TRUE(head.AddText(httpLineEnd, nullptr, 0));
        EXPECT_EQ(contentsOf(head), c.expected);
    }
}

TEST(HttpLines, ARequestLineIsNeverCut) {
    const std::string path = "/epl/" + std::string(100000, 'a');
    dwHttp http;
    dwBufferDynamic head;
    ASSERT_TRUE(http.RequestLine("/base", path.c_str(), head, false));
    EXPECT_EQ(contentsOf(head), "GET /base" + path + " HTTP/1.0\r\n");
}

TEST(HttpLines, RequestTargetJoinsBaseAndRequestPath) {
    const struct {
        const char* basePath;
        const char* requestPath;
        const char* expected;
    } cases[] = {
        {"", "/zpl/A", "/zpl/A"},
        {"/print", "/zpl/A", "/print/zpl/A"},
        {"/print", "zpl/A", "/print/zpl/A"},
        {"/print/", "zpl/A", "/print/zpl/A"},
        {"/print", "", "/print"},
        {"/print   ", "zpl/A  ", "/print/zpl/A"},
        {"   ", "zpl/A", "zpl/A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.basePath) + " + " + c.requestPath);
        dwBufferDynamic target;
        ASSERT_TRUE(appendRequestTarget(c.basePath, c.requestPath, target, nullptr));
        EXPECT_EQ(contentsOf(target), c.expected);
    }
}

TEST(HttpLines, ABlankUserAgentFails) {
    dwHttp http;
    dwBufferDynamic head;
    EXPECT_FALSE(http.UserAgentLine("  ", head));
    EXPECT_EQ(shownText(http.Message()), "NULL data");
    EXPECT_EQ(head.Length(), 0u);
}

struct ReplyCase {
    const char* name;
    std::string reply;
    bool accepted;
    const char* message; // after a failure
};

TEST(ParseReplyHeaders, NeedsAHeaderBlockClosedBeforeTheEnd) {
    const ReplyCase cases[] = {
        {"LF line ends", "HTTP/1.0 200 OK\nContent-Length: 3\n\n1ok", true, ""},
        {"CR LF line ends", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\n1ok", true, ""},
        {"status 500 with a good block", "HTTP/1.0 500 Oops\r\n\r\n0 no printer", true, ""},
        {"only the empty line", "\r\n1ok", true, ""},
        {"the body alone", "1ok", false, "bad mime header 1ok"},
        {"header block not closed", "HTTP/1.0 200 OK\nServer: x", false,
         "bad mime header Server: x"},
        {"empty text", "", false, "bad mime header"},
        {"CR at the very end", "HTTP/1.0 200 OK\r", false, "bad mime header"},
        {"a line of blanks", "HTTP/1.0 200 OK\n   \n\n", false, "item is blank"},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        dwHttp http;
        EXPECT_EQ(http.ParseReplyHeaders(c.reply.c_str()), c.accepted);
        EXPECT_EQ(shownText(http.Message()), c.message);
    }
}

TEST(ParseReplyHeaders, AcceptsAnyTextAtLevelZero) {
    dwHttp http;
    http.SetLevel(httpLevelNone);
    EXPECT_TRUE(http.ParseReplyHeaders("1ok"));
}

TEST(ParseReplyHeaders, KeepsTheFourNamedHeadersInTheirSlots) {
    dwHttp http;
    ASSERT_TRUE(http.ParseReplyHeaders("HTTP/1.0 200 OK\r\n"
                                       "Content-Type: text/plain  \r\n"
                                       "Content-Length: 3\r\n"
                                       "Server:Apache\r\n"
                                       "user-agent : malformed, so no value\r\n"
                                       "\r\n"
                                       "1ok"));
    EXPECT_STREQ(http.Slot(slotContentType), "text/plain");
    EXPECT_STREQ(http.Slot(slotContentLength), "3");
    EXPECT_STREQ(http.Slot(slotServerSoftware), "Apache"); // no blank after the colon
    EXPECT_EQ(http.Slot(slotHttpUserAgent), nullptr);

    ASSERT_TRUE(http.ParseReplyHeaders("HTTP/1.0 200 OK\nServer:\nuser-AGENT:\tx \n\n"));
    EXPECT_EQ(http.Slot(slotServerSoftware), nullptr); // stopped right after the name
    EXPECT_STREQ(http.Slot(slotHttpUserAgent), "x");
    EXPECT_STREQ(http.Slot(slotContentLength), "3"); // from before: not replaced
}

TEST(SetSlot, ReplacesTrimsAndChecksTheSlot) {
    dwHttp http;
    ASSERT_TRUE(http.SetSlot(slotServerName, "one  "));
    EXPECT_STREQ(http.Slot(slotServerName), "one");
    ASSERT_TRUE(http.SetSlot(slotServerName, "two"));
    EXPECT_STREQ(http.Slot(slotServerName), "two");
    ASSERT_TRUE(http.SetSlot(slotServerName, "   "));
    EXPECT_EQ(http.Slot(slotServerName), nullptr);
    ASSERT_TRUE(http.SetSlot(slotAuthType, "Basic"));
    EXPECT_STREQ(http.Slot(slotAuthType), "Basic");

    for (int32_t slot : {-1, static_cast<int32_t>(httpSlotCount)}) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(http.SetSlot(slot, "x"));
        EXPECT_EQ(shownText(http.Message()), "wrong data");
        EXPECT_EQ(http.Slot(slot), nullptr);
    }
}

} // namespace
