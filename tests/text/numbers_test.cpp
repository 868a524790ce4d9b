/*
 * Checks the number helpers that write into bounded texts and read numbers out of text.
 * numberTemplate lays out a right-aligned picture, and formatNumber then follows its decimals. The
 * format functions fill the width of their target and keep only the leading characters when a
 * number is too wide. The append functions write after the text already held. parseLong and
 * parseReal read a leading number and give 0 when there is none.
 */
#include "text/bounded_text.h"
#include "text/numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Numbers, FormatIntoPicture) {
    char picture[11];
    // A capacity of 11 gives a 10-character picture with 2 decimals.
    numberTemplate(picture, sizeof picture, 2);
    EXPECT_STREQ(picture, "      0.00");
    formatNumber(3.14159, picture);
    EXPECT_STREQ(picture, "      3.14");
    char narrow[5];
    clearText(narrow);
    formatNumber(1234567, narrow);
    EXPECT_STREQ(narrow, "1234"); // cut to the leading characters
    char whole[6];
    clearText(whole);
    // The int is right-aligned in the 5 characters of a 6-byte target.
    formatInt(-42, whole);
    EXPECT_STREQ(whole, "  -42");
    formatUnsigned(4000000000u, whole);
    EXPECT_STREQ(whole, "40000");
}

TEST(Numbers, TemplateHoldsDecimalsToCapacity) {
    char picture[5];
    // Nine decimals do not fit in 4 characters, so the picture keeps only as many as fit after
    // "0.".
    numberTemplate(picture, sizeof picture, 9);
    EXPECT_STREQ(picture, "0.00");
    numberTemplate(picture, sizeof picture, 0);
    EXPECT_STREQ(picture, "   0");
    EXPECT_EQ(decimalsOf(".5"), 0);
    EXPECT_EQ(decimalsOf("1.25"), 2);
    EXPECT_EQ(decimalsOf("12"), 0);
}

TEST(Numbers, AppendNumbers) {
    char text[16];
    setText(text, "size=");
    appendNumber(-5, text);
    terminateText(text);
    EXPECT_STREQ(text, "size=-5");
    setText(text, "n=");
    appendNumber(-9000000000, text); // 64-bit values are written whole
    terminateText(text);
    EXPECT_STREQ(text, "n=-9000000000");
    clearText(text);
    // Into a blank text the number goes at the start, and the rest stays blank up to the capacity.
    appendNumberWord(12, text);
    EXPECT_STREQ(text, "12             ");
    setText(text, "x");
    // After non-blank text, a blank separates the number from it.
    appendNumberWord(12, text);
    terminateText(text);
    EXPECT_STREQ(text, "x 12");
    // A target that is only a "." takes the number with no blank, as a blank one does.
    setText(text, ".");
    appendNumberWord(12, text);
    terminateText(text);
    EXPECT_STREQ(text, ".12");
    setText(text, "..");
    appendNumberWord(12, text);
    terminateText(text);
    EXPECT_STREQ(text, ".. 12");
}

TEST(Numbers, Parse) {
    struct Case {
        const char* text;
        int32_t value;
    } longs[] = {{" \t42abc", 42},
                 {"-17", -17},
                 {"+8", 8},
                 {"abc", 0},
                 {"", 0},
                 {nullptr, 0},
                 {"99999999999", INT32_MAX},
                 {"-99999999999", INT32_MIN}};
    // Leading blanks and tabs are skipped and reading stops at the first non-digit. Values beyond
    // 32 bits are held at INT32_MAX or INT32_MIN.
    for (const Case& c : longs) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(parseLong(c.text), c.value);
    }
    EXPECT_DOUBLE_EQ(parseReal(" 2.5e2x"), 250.0);
    EXPECT_DOUBLE_EQ(parseReal("-.5"), -0.5);
    // An exponent with no digits is ignored. "0x10" and "inf" read only what plain decimal
    // notation allows, which gives 0.
    EXPECT_DOUBLE_EQ(parseReal("3e"), 3.0);
    EXPECT_DOUBLE_EQ(parseReal("0x10"), 0.0);
    EXPECT_DOUBLE_EQ(parseReal("inf"), 0.0);
    EXPECT_DOUBLE_EQ(parseReal(nullptr), 0.0);
    // A long digit string is read whole, not cut at some working width.
    EXPECT_DOUBLE_EQ(parseReal(("1" + std::string(200, '0') + " ").c_str()), 1e200);
}

} // namespace
