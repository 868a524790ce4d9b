/*
 * Tests dwFileNameNormalize, which trims blanks, turns forward slashes into back slashes, caps the
 * name's length and reports a blank name in the message area.
 */
#include "file/file_name.h"

#include "support/shown_text.h"
#include "text/bounded_text.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(FileName, NormaliseDropsLeadingBlanksAndTurnsSlashes) {
    const std::string longName(200, 'n');
    struct Case {
        const char* name;
        std::string given;
        std::string normalised;
    };
    // The 191-character cut comes before leading blanks are dropped. Two blanks and 200 n's are
    // cut to 191 characters, which leaves 189 n's.
    const Case cases[] = {
        {"forward slashes", "logs/a.txt", "logs\\a.txt"},
        {"leading and trailing blanks", "  a.txt  ", "a.txt"},
        {"absolute path", "/etc/ssl/x.pem", "\\etc\\ssl\\x.pem"},
        {"back slashes stay", "dir\\b.log", "dir\\b.log"},
        {"inner blanks stay", "my file.txt", "my file.txt"},
        {"cut at 191", longName, std::string(191, 'n')},
        {"cut before the blanks go", "  " + longName, std::string(189, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char out[dwFileNameCapacity + 1];
        char area[64];
        clearText(area);
        EXPECT_EQ(dwFileNameNormalize(c.given.c_str(), out, area), out);
        EXPECT_EQ(std::string(out), c.normalised) << "terminated after the last character";
        EXPECT_EQ(shownText(area), "");
    }
}

TEST(FileName, BlankNamesAreRefused) {
    // Null, empty, blank and tab-only names all return null, report "need file name" and leave out
    // empty even when it held text.
    for (const char* name : {static_cast<const char*>(nullptr), "", "   ", "\t"}) {
        char out[dwFileNameCapacity + 1] = "previous";
        char area[64];
        clearText(area);
        EXPECT_EQ(dwFileNameNormalize(name, out, area), nullptr);
        EXPECT_EQ(shownText(area), "need file name");
        EXPECT_EQ(shownText(out), "") << "out is left blank";
    }
}

} // namespace
