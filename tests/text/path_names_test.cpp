/*
 * Checks file-name helpers on backslash-separated names held in bounded texts. setExtension
 * replaces or cuts the part after a dot in the last name segment. extensionOf points at that part
 * or gives null. The ensureTrailing functions add a separator only when there is room and some
 * text to follow.
 */
#include "text/bounded_text.h"
#include "text/path_names.h"

#include <gtest/gtest.h>

namespace {

TEST(PathNames, SetExtension) {
    struct Case {
        const char* name;
        const char* extension;
        const char* result;
    } cases[] = {
        {"label.txt", "log", "label.log"},
        {"dir.d\\label", "log", "dir.d\\label.log"},
        {"label.text", "c", "label.c"},
        {"label.txt", "", "label"},
        {".profile", "", ".profile"},
        {"a.b.c", "", "a"}, // blank: cut from the first "."
        {"a.b.c", " ", "a"},
        {"a.b.c", "d", "a.b.d"},
    };
    // Only a dot after the last backslash counts, so "dir.d" keeps its dot. A non-blank extension
    // replaces from the last dot, a blank one cuts from the first dot, and a leading dot is kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char text[32];
        setText(text, c.name);
        setExtension(text, c.extension);
        terminateText(text);
        EXPECT_STREQ(text, c.result);
    }
}

TEST(PathNames, ExtensionOf) {
    char message[64];
    clearText(message);
    EXPECT_STREQ(extensionOf("a.b\\c.txt", message), "txt");
    EXPECT_EQ(extensionOf("a.b\\c", message), nullptr);
    // A dot with nothing after it is no extension. Neither this case nor the one before writes a
    // message, but an empty name does.
    EXPECT_EQ(extensionOf("name.", message), nullptr);
    EXPECT_EQ(textLength(message), 0);
    EXPECT_EQ(extensionOf("", message), nullptr);
    terminateText(message);
    EXPECT_STREQ(message, "need file name");
}

TEST(PathNames, EnsureTrailingChar) {
    char text[5];
    setText(text, "ab");
    ensureTrailingBackslash(text);
    // The second call finds the backslash already there and adds nothing, and the text stays
    // blank-padded to its 4 characters.
    ensureTrailingBackslash(text);
    EXPECT_STREQ(text, "ab\\ ");
    setText(text, "abcd");
    ensureTrailingSlash(text);
    EXPECT_STREQ(text, "abcd"); // no room
    clearText(text);
    ensureTrailingSlash(text);
    EXPECT_STREQ(text, "    ");
}

} // namespace
