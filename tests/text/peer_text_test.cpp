/*
 * Checks makePeerTextShowable, which rewrites a NUL-terminated text in place. A closing line end
 * is dropped, and each control character becomes one "?", whether it is a C0 byte, DEL, a lone C1
 * byte or a C1 character encoded in UTF-8. Bytes that form a valid UTF-8 character stay, even when
 * they fall in the C1 range, and so do single high bytes outside C1.
 */
#include "text/peer_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PeerText, ShowsEveryControlCharacterAsAQuestionMark) {
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"closing line ends dropped", "1ok\r\n", "1ok"},
        {"C0 and DEL", "0a\x1b[2Jb\x7f", "0a?[2Jb?"},
        {"C1 as single bytes", "1 \x80\x9b\x9f", "1 ???"},
        {"C1 in UTF-8: one mark per character", "1 \xc2\x80x\xc2\x9b", "1 ?x?"},
        {"a no-break space is no control",
         "1 a\xc2\xa0"
         "b",
         "1 a\xc2\xa0"
         "b"},
        {"euro sign: 0x82 inside a character stays", "1 5\xe2\x82\xac", "1 5\xe2\x82\xac"},
        {"four-byte character stays", "1 \xf0\x9f\x98\x80", "1 \xf0\x9f\x98\x80"},
        {"Latin-1 letters stay", "1 caf\xe9", "1 caf\xe9"},
        {"a lead byte cut off before a control", "1 \xe2\x82", "1 \xe2?"},
        {"overlong C1 is no character", "1 \xe0\x82\x9b", "1 \xe0??"},
    };
    // A lead byte whose character is cut short or overlong does not cover the 0x80 to 0x9F bytes
    // after it, so each of these is marked on its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        makePeerTextShowable(text.data());
        EXPECT_EQ(std::string(text.c_str()), c.shown);
    }
}

} // namespace
