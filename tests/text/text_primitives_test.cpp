/*
 * Checks the small text primitives: character classes, exact and case-folding search, in-place
 * reshaping of bounded texts, field and line scanning, and byte moves. setText and clearText leave
 * a text blank-filled to one less than its capacity, so the expected results include trailing
 * blanks unless terminateText cuts them off. Case folding here covers ASCII letters only, and
 * bytes of 128 and above pass through unchanged.
 */
#include "text/bounded_text.h"
#include "text/bytes.h"
#include "text/char_class.h"
#include "text/fields.h"
#include "text/text_search.h"
#include "text/text_shaping.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CharClass, BlankTests) {
    EXPECT_TRUE(isBlank("\t "));
    EXPECT_TRUE(isBlank(""));
    // Null and empty texts both count as blank.
    EXPECT_TRUE(isBlank(nullptr));
    EXPECT_FALSE(isBlank(" x"));
    EXPECT_TRUE(isBlankOrDot("  .  "));
    EXPECT_TRUE(isBlankOrDot("   "));
    // Two dots do not count as blank-or-dot, and a tab is not taken as a blank here, although
    // isBlank accepts it.
    EXPECT_FALSE(isBlankOrDot(". ."));
    EXPECT_FALSE(isBlankOrDot("\t"));
    EXPECT_TRUE(isLineEnd('\f'));
    EXPECT_FALSE(isLineEnd('\t'));
    EXPECT_TRUE(isWhite('\t'));
    EXPECT_EQ(toLower(0xC4), 0xC4);
    EXPECT_EQ(toUpper('q'), 'Q');
    // Hex digits of either case; the bytes just past each range are none.
    EXPECT_EQ(hexDigitValue('0'), 0);
    EXPECT_EQ(hexDigitValue('9'), 9);
    EXPECT_EQ(hexDigitValue('a'), 10);
    EXPECT_EQ(hexDigitValue('F'), 15);
    EXPECT_EQ(hexDigitValue('g'), -1);
    EXPECT_EQ(hexDigitValue('G'), -1);
    // The bytes '/' and ':' sit just below and just above the digits, and '@' sits just below 'A'.
    EXPECT_EQ(hexDigitValue('/'), -1);
    EXPECT_EQ(hexDigitValue(':'), -1);
    EXPECT_EQ(hexDigitValue('@'), -1);
    EXPECT_EQ(hexDigitValue(0xC1), -1);
}

TEST(TextSearch, FindText) {
    struct Case {
        const char* needle;
        const char* text;
        bool exact;
        int32_t expected;
    } cases[] = {
        {"ascii", "ASCIIx", false, 0}, {"print", "sprint", false, 1}, {"Ab", "ab", true, -1},
        {"", "ab", false, -1},         {"ab", "", false, -1},         {nullptr, "ab", false, -1},
        {"abc", "ab", false, -1},      {"aab", "aaab", true, 1},      {"b", "abab", true, 1},
    };
    // The result is the position of the first match, or -1, and a non-exact search folds case. An
    // empty or null needle, or one longer than the text, finds nothing. "aab" is found in "aaab"
    // at 1, so a partial match at 0 does not hide the match that follows.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.needle ? c.needle : "(null)") + " in " + c.text);
        EXPECT_EQ(findText(c.needle, c.text, c.exact), c.expected);
    }
}

TEST(TextSearch, StartsWith) {
    struct Case {
        const char* text;
        const char* prefix;
        bool exact;
        bool folded;
    } cases[] = {
        {"http://a", "http://", true, true},
        {"HTTP://a", "http://", false, true},
        {"set x", "SET ", false, true},
        {"se", "set", false, false}, // the text ends first
        {"abc", "", true, true},
        {"", "", true, true},
        {"", "a", false, false},
        {"[x", "{x", false, false}, // only letters fold: "[" is not "{" lowered
    };
    // An empty prefix matches any text, even an empty one, and a text shorter than the prefix
    // never matches.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.prefix);
        EXPECT_EQ(startsWith(c.text, c.prefix), c.exact);
        EXPECT_EQ(startsWithFolded(c.text, c.prefix), c.folded);
    }
}

TEST(TextSearch, TextEqualsNeedsBothTexts) {
    EXPECT_TRUE(textEquals("a", "a"));
    EXPECT_FALSE(textEquals("a", "a "));
    // Two nulls are not equal, and a trailing blank makes two texts differ.
    EXPECT_FALSE(textEquals(nullptr, nullptr));
}

TEST(TextShaping, RemoveCharTakesFollowingBlanks) {
    struct Case {
        const char* before;
        int c;
        const char* after; // terminated
    } cases[] = {
        {"attac&H", '&', "attacH"}, {" &Fax ", '&', " Fax"}, {"a & b", '&', "a b"},
        {"&&x", '&', "x"},          {"ab&", '&', "ab"},      {"a b", ' ', "a b"},
    };
    // Each occurrence is removed together with the blanks right after it, so "a & b" becomes "a b"
    // and "&&x" becomes "x". Asking to remove a blank leaves "a b" unchanged. The text stays
    // padded to 15 characters, as rawLength shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        char text[16];
        setText(text, sizeof text, c.before);
        removeChar(c.c, text);
        EXPECT_EQ(rawLength(text), 15);
        terminateText(text);
        EXPECT_STREQ(text, c.after);
    }
}

TEST(TextShaping, LeadingBlanksAndTrim) {
    char text[8];
    setText(text, "  ab");
    removeLeadingBlanks(text);
    // A capacity of 8 gives 7 characters, with the removed blanks moved to the end.
    EXPECT_STREQ(text, "ab     ");
    setText(text, "   x ");
    // trimText drops blanks on both sides and also terminates the text.
    trimText(text);
    EXPECT_STREQ(text, "x");
    setText(text, "");
    removeLeadingBlanks(text);
    EXPECT_STREQ(text, "       ");
}

TEST(TextShaping, ReplaceControlChars) {
    char shown[] = "\x1b[31m\tred\r\n\x7f\xc3\xa9 ok";
    replaceControlChars('?', shown);
    // The five control bytes (escape, tab, CR, LF and DEL) each become one mark.
    EXPECT_STREQ(shown, "?[31m?red???\xc3\xa9 ok"); // bytes of 128 and more stay
    replaceControlChars('\0', shown);
    // No control bytes are left, so the second pass changes nothing.
    EXPECT_STREQ(shown, "?[31m?red???\xc3\xa9 ok");
}

TEST(TextShaping, ReplaceChars) {
    char text[6];
    setText(text, "a b");
    // The first argument is a list of from-to pairs, and the padding blanks are replaced as well.
    replaceChars(" -", text);
    EXPECT_STREQ(text, "a-b--"); // every blank up to the NUL
    char path[8] = "a/b/c";
    slashesToBackslashes(path);
    EXPECT_STREQ(path, "a\\b\\c");
    replaceChar('a', '\0', path);
    // Replacing with a NUL leaves the path as it was.
    EXPECT_STREQ(path, "a\\b\\c");
    char pairs[] = "abba";
    // The pairs are a to b, then b to a, so "abba" becomes "bbbb" and then "aaaa".
    replaceChars("abba", pairs); // in order: a->b, then b->a
    EXPECT_STREQ(pairs, "aaaa");
    char mixed[] = "Mixed Case";
    lowerText(mixed);
    EXPECT_STREQ(mixed, "mixed case");
    upperText(mixed);
    EXPECT_STREQ(mixed, "MIXED CASE");
}

TEST(Fields, NextFieldWalksSeparatedFields) {
    char target[8];
    clearText(target);
    // The field is copied into the target, and the result is the position after the separator, or
    // 0 when the text ends.
    EXPECT_EQ(nextField("a,b", target, 0, ','), 2);
    EXPECT_STREQ(target, "a");
    clearText(target);
    EXPECT_EQ(nextField("a,b", target, 2, ','), 0);
    EXPECT_STREQ(target, "b");
    char small[3];
    clearText(small);
    // The field is cut to the two characters the target holds, and 0 is returned.
    EXPECT_EQ(nextField("abcdef,x", small, 0, ','), 0); // no more room
    EXPECT_STREQ(small, "ab");
    EXPECT_EQ(nextField(nullptr, small, 0, ','), 0);
}

TEST(Fields, NextLineSwallowsOneLineFeedAfterLineEnd) {
    const char* text = "a\r\nb\n\nc";
    int32_t position = 0;
    const char* expected[] = {"a", "b", "c"};
    const bool found[] = {true, true, false};
    // "a" ends with CR LF, and its LF is swallowed. "b" ends with LF and the second LF is
    // swallowed, so no empty line appears. "c" has no line end, so found is false.
    for (int i = 0; i < 3; ++i) {
        char line[8];
        clearText(line);
        EXPECT_EQ(nextLine(text, line, position), found[i]);
        terminateText(line);
        EXPECT_STREQ(line, expected[i]);
    }
    // After the last line the position rests on the NUL, and a further call finds nothing even
    // without a target.
    EXPECT_EQ(text[position], '\0');
    EXPECT_FALSE(nextLine(text, nullptr, position));

    char narrow[3]; // a line longer than the target is cut, and still passed over
    clearText(narrow);
    position = 0;
    EXPECT_TRUE(nextLine("abcd\nz", narrow, position));
    EXPECT_STREQ(narrow, "ab");
    // Position 5 is just past the LF.
    EXPECT_EQ(position, 5);
}

// Only a line feed is swallowed after a line end: a second CR, or a CR
// after an LF, is a line end of its own and gives an empty line.
TEST(Fields, NextLineSwallowsOnlyALineFeed) {
    struct Step {
        const char* line;
        bool found;
        int32_t position; // after the call
    };
    struct Case {
        const char* text;
        Step steps[4];
    } cases[] = {
        {"a\r\rb", {{"a", true, 2}, {"", true, 3}, {"b", false, 4}}},
        {"a\n\rb", {{"a", true, 2}, {"", true, 3}, {"b", false, 4}}},
        {"a\r\n\rb", {{"a", true, 3}, {"", true, 4}, {"b", false, 5}}},
    };
    // Position 2 after "a" shows that one line-end byte was taken, and the CR or LF that follows
    // gives an empty line of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        int32_t position = 0;
        for (const Step& step : c.steps) {
            if (step.line == nullptr) {
                break;
            }
            char line[8];
            clearText(line);
            EXPECT_EQ(nextLine(c.text, line, position), step.found);
            terminateText(line);
            EXPECT_STREQ(line, step.line);
            EXPECT_EQ(position, step.position);
        }
    }
}

TEST(Bytes, MoveHandlesOverlapBothWays) {
    char data[] = "abcdef";
    // The argument order is source, target, count. Copying "abcd" two bytes forward gives
    // "ababcd", and copying it two bytes back then gives "abcdcd".
    moveBytes(data, data + 2, 4);
    EXPECT_STREQ(data, "ababcd");
    moveBytes(data + 2, data, 4);
    EXPECT_STREQ(data, "abcdcd");
    fillBytes(data, 'x', 2);
    zeroBytes(data + 3, 3);
    // 'x' fills the first two bytes, and the zeros from index 3 end the string at "xxc".
    EXPECT_STREQ(data, "xxc");
}

} // namespace
