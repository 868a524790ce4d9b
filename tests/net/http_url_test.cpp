#include "net/http_url.h"

#include "support/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Url, ParseDecodesTheTargetAndItsSegments) {
    dwUrl url;
    EXPECT_STREQ(url.Text(), "");
    ASSERT_TRUE(url.Parse("/a%20b?x"));
    EXPECT_STREQ(url.Text(), "/a b?x");
    EXPECT_EQ(url.TextLength(), 6u);
    EXPECT_EQ(std::string(url.Segments(), url.SegmentsLength()), std::string("\0a b\0x", 6));

    ASSERT_TRUE(url.Parse("/epl/Hello+world%21/%ee"));
    EXPECT_STREQ(url.Text(), "/epl/Hello world!//");
}

TEST(Url, ParseFailuresLeaveItCleared) {
    dwUrl url;
    ASSERT_TRUE(url.Parse("/x"));
    EXPECT_FALSE(url.Parse("   "));
    EXPECT_EQ(shownText(url.Message()), "url item is blank");
    EXPECT_STREQ(url.Text(), "");
    EXPECT_EQ(url.Segments(), nullptr);
    ASSERT_TRUE(url.Parse("/x"));
    EXPECT_FALSE(url.Parse("/a%4"));
    EXPECT_EQ(shownText(url.Message()), "url unescape failure");
    EXPECT_EQ(url.TextLength(), 0u);
}

} // namespace
