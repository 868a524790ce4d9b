#include "text/bounded_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BoundedText, ComposesAndCutsAtCapacity) {
    char text[8];
    clearText(text);
    EXPECT_STREQ(text, "       ");
    copyText("abc", text);
    EXPECT_STREQ(text, "abc    ");
    appendWord("de", text);
    EXPECT_STREQ(text, "abc de ");
    appendText("fg", text);
    EXPECT_STREQ(text, "abc def"); // the "g" is cut, the NUL never moves
    appendText("x", text);
    EXPECT_STREQ(text, "abc def"); // a full text is left alone
    terminateText(text);
    EXPECT_STREQ(text, "abc def");
}

TEST(BoundedText, AppendWordOnBlankTargetLeavesLeadingBlank) {
    char text[8];
    clearText(text);
    appendWord("x", text);
    EXPECT_STREQ(text, " x     ");
}

TEST(BoundedText, TerminatingShrinksCapacity) {
    char text[21];
    setText(text, "ab");
    terminateText(text);
    copyText("wxyz", text);
    EXPECT_STREQ(text, "wx");
}

TEST(BoundedText, CopyBlanksRestAndNullSourceBlanksAll) {
    char text[6];
    setText(text, "hello");
    copyText("hi", text);
    EXPECT_STREQ(text, "hi   ");
    copyText(nullptr, text);
    EXPECT_STREQ(text, "     ");
    copyTextLimited("abcdef", text, 3);
    EXPECT_STREQ(text, "abc  ");
}

TEST(BoundedText, OverlayNeitherPadsNorMovesNul) {
    char text[6];
    setText(text, "hello");
    overlayText("J", text);
    EXPECT_STREQ(text, "Jello");
    overlayText("123456789", text);
    EXPECT_STREQ(text, "12345");
}

TEST(BoundedText, LengthsCountOnlySpacesAsPadding) {
    EXPECT_EQ(textLength("a\t"), 2);
    EXPECT_EQ(textLength("ab   "), 2);
    EXPECT_EQ(textLength("   "), 0);
    EXPECT_EQ(textLength(nullptr), 0);
    EXPECT_EQ(rawLength("ab   "), 5);
    EXPECT_EQ(rawLength(nullptr), 0);
}

TEST(BoundedText, TinyAndNullBuffersAreSafe) {
    char one[1] = {'x'};
    clearText(one);
    EXPECT_EQ(one[0], '\0');
    copyText("abc", one);
    appendWord("abc", one);
    EXPECT_EQ(one[0], '\0');
    clearText(nullptr, 5);
    copyText("a", nullptr);
    appendText("a", nullptr);
    terminateText(nullptr);
    SUCCEED();
}

TEST(BoundedText, SetTextTrimmed) {
    char text[10];
    setTextTrimmed(text, sizeof text, "ab ");
    EXPECT_STREQ(text, "ab");
    setTextTrimmed(text, sizeof text, "0123456789abc");
    EXPECT_STREQ(text, "012345678");
}

} // namespace
