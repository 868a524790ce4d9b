/*
 * Checks escape, unescape and splitPath. escape allocates a block of 3 * count blanks plus a NUL,
 * writes each input byte either as itself or as "%" with two lower-case hex digits, and reports
 * the escaped length. unescape decodes into a caller's area, whose size goes in and comes out
 * through a count. splitPath decodes the same way while turning "/" and "?" into segment breaks.
 * "/" and "\" are written as %ee and %ef, so raw bytes 0xEE and 0xEF decode to them too.
 */
#include "text/url_escape.h"

#include "text/bounded_text.h"
#include "text/heap_block.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The escaped bytes of input, or "<failed: message>".
std::string escaped(const std::string& input, bool encodeSpaces) {
    char message[128];
    clearText(message);
    int32_t length = -1;
    char* result =
        escape(input.data(), static_cast<int32_t>(input.size()), &length, message, encodeSpaces);
    if (result == nullptr) {
        terminateText(message);
        return std::string("<failed: ") + message + ">";
    }
    // The block: escaped bytes, blanks up to 3 * count, then the NUL.
    EXPECT_EQ(rawLength(result), 3 * static_cast<int32_t>(input.size()));
    EXPECT_EQ(std::string(result + length), std::string(3 * input.size() - length, ' '));
    std::string text(result, length);
    releaseBlock(result);
    return text;
}

struct EscapeCase {
    const char* name;
    std::string input;
    bool encodeSpaces;
    std::string expected;
};

TEST(Escape, MapsBytesByClass) {
    const EscapeCase cases[] = {
        {"unreserved pass", "AZaz09_-", true, "AZaz09_-"},
        {"blank encoded", "a b", true, "a%20b"},
        {"blank kept", "a b", false, "a b"},
        {"slash", "1/2", true, "1%ee2"},
        {"colon and backslash", "C:\\x", true, "C%3a%efx"},
        {"dot and percent", "50.5%", true, "50%2e5%25"},
        {"high byte lower-case hex", "\xc4", true, "%c4"},
        {"NUL inside", std::string("a\0b", 3), true, "a%00b"},
        {"line ends", "\r\n", false, "%0d%0a"},
        {"tilde and plus", "~+", true, "%7e%2b"},
        {"raw 0xEE and 0xFF", "\xee\xff", true, "%ee%ff"},
    };
    // Letters, digits, "_" and "-" pass unchanged, and a blank passes only when encodeSpaces is
    // false. Every other byte, including NUL, "~" and "+", is written as "%" and two lower-case
    // hex digits.
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(escaped(c.input, c.encodeSpaces), c.expected);
    }
}

TEST(Escape, RefusesMissingOrUnusableInput) {
    char message[64];
    int32_t length = 0;
    clearText(message);
    EXPECT_EQ(escape(nullptr, 3, &length, message, true), nullptr);
    terminateText(message);
    // A null data pointer and a null length pointer give the same message.
    EXPECT_STREQ(message, "NULL data");

    clearText(message);
    EXPECT_EQ(escape("abc", 3, nullptr, message, true), nullptr);
    terminateText(message);
    EXPECT_STREQ(message, "NULL data");

    // A count of 0 and negative counts are both size failures, and the message names the count.
    EXPECT_EQ(escaped("", true), "<failed: escape 0 size failure>");

    clearText(message);
    EXPECT_EQ(escape("abc", -2, &length, message, true), nullptr);
    terminateText(message);
    EXPECT_STREQ(message, "escape -2 size failure");

    // 3 * count + 1 past 32 bits is refused before any byte is read.
    clearText(message);
    // 3 * 2147483647 + 1 = 6442450942 does not fit in 32 bits, so the call gives null with the
    // memory message.
    EXPECT_EQ(escape("abc", 0x7fffffff, &length, message, true), nullptr);
    terminateText(message);
    EXPECT_STREQ(message, "not enough memory");
}

std::string unescaped(const char* text, int32_t capacity = 64) {
    // The '#' fill shows which bytes unescape writes, since on success everything after the
    // decoded count must be zeroed.
    std::string output(static_cast<size_t>(capacity), '#');
    int32_t count = capacity;
    // count carries the area's size in and the decoded length out.
    if (!unescape(text, output.data(), &count)) {
        EXPECT_EQ(count, capacity); // left alone on failure
        return "<failed>";
    }
    EXPECT_EQ(output.substr(static_cast<size_t>(count)),
              std::string(static_cast<size_t>(capacity - count), '\0'));
    return output.substr(0, static_cast<size_t>(count));
}

struct UnescapeCase {
    const char* name;
    const char* input;
    int32_t capacity;
    std::string expected;
};

TEST(Unescape, DecodesPlusPercentAndSlashCodes) {
    const UnescapeCase cases[] = {
        {"plus, hex, slash code", "a+b%41%ee", 64, "a bA/"},
        {"capital codes", "%EE%EF%4a", 64, "/\\J"},
        {"raw 0xEE and 0xEF", "\xee\xef", 64, "/\\"},
        {"one hex digit then other", "%4gz", 64, "\x04z"},
        {"no hex digit", "%zz!", 64, std::string("\0!", 2)},
        {"percent code of NUL", "a%00b", 64, std::string("a\0b", 3)},
        {"exactly fills the area", "abc", 3, "abc"},
        {"one byte too many", "abcd", 3, "<failed>"},
        {"percent one short", "%4", 64, "<failed>"},
        {"percent at the end", "ab%", 64, "<failed>"},
        {"empty text", "", 0, ""},
    };
    // '+' decodes to a blank. "%" takes the next two characters as hex and stops at the first
    // non-hex one, so "%4g" gives byte 4 and "%zz" gives byte 0. Fewer than two characters after
    // "%", or more output than the area holds, is a failure.
    for (const UnescapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unescaped(c.input, c.capacity), c.expected);
    }
}

// Every byte value goes through escape and back; only 0xEE and 0xEF come back
// as "/" and "\".
TEST(Unescape, RoundTripsEveryByteValue) {
    std::string all;
    std::string expected;
    for (int i = 0; i < 256; ++i) {
        all += static_cast<char>(i);
        expected += i == 0xee ? '/' : i == 0xef ? '\\' : static_cast<char>(i);
    }
    for (bool encodeSpaces : {true, false}) {
        SCOPED_TRACE(encodeSpaces ? "spaces encoded" : "spaces kept");
        // The escaped text holds only "%", "_", "-", letters and digits, plus the blank when
        // spaces are kept.
        const std::string text = escaped(all, encodeSpaces);
        EXPECT_EQ(text.find_first_not_of(encodeSpaces ? "%_-0123456789abcdefghijklmnopqrstuvwxyz"
                                                        "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                      : "%_- 0123456789abcdefghijklmnopqrstuvwxyz"
                                                        "ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                  std::string::npos);
        // The 256 input bytes decode to exactly 256 bytes, the capacity given.
        EXPECT_EQ(unescaped(text.c_str(), 256), expected);
    }
}

TEST(SplitPath, SlashAndQuestionMarkEndSegments) {
    std::string output(32, '#');
    int32_t count = 32;
    ASSERT_TRUE(splitPath("epl/a%20b/c%ee?x=1", output.data(), &count));
    // Each "/" or "?" becomes a NUL and the escapes decode, so %ee yields a "/" inside a segment
    // rather than a break. The 14 bytes fill 14 of the 32 places.
    EXPECT_EQ(output.substr(0, static_cast<size_t>(count)), std::string("epl\0a b\0c/\0x=1", 14));
    EXPECT_EQ(output[static_cast<size_t>(count)], '\0');

    count = 5;
    // "epl/abc" splits into 7 bytes, more than the area of 5 holds.
    EXPECT_FALSE(splitPath("epl/abc", output.data(), &count));
}

} // namespace
