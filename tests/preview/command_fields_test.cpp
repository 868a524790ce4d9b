// Parameters read the way the printer reads them; the expected values are
// worked out by hand from the command references' rules.

#include "preview/command_fields.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct NumberCase {
    const char* name;
    const char* text; // the command's parameter text
    int32_t index;
    int32_t expected; // with fallback -7
    bool unreadable;
};

TEST(CommandFields, NumbersAsThePrinterReadsThem) {
    const NumberCase cases[] = {
        {"plain", "50,60", 1, 60, false},
        {"blank after the command", " 0,203", 0, 0, false},
        {"blanks around commas", "10 , 20 ,30", 1, 20, false},
        {"decimal part ignored", "0,203.2", 1, 203, false},
        {"decimal part ignored, not rounded", "888.9", 0, 888, false},
        {"only a fraction", ".5", 0, 0, false},
        {"point at the end", "7.", 0, 7, false},
        {"negative", "-15", 0, -15, false},
        {"plus sign", "+15", 0, 15, false},
        {"empty takes the fallback", "10,,30", 1, -7, false},
        {"missing takes the fallback", "10", 3, -7, false},
        {"larger than any label is held", "99999999", 0, 1000000, false},
        {"letters after digits", "2x", 0, -7, true},
        {"letter O for zero", "1O0", 0, -7, true},
        {"a sign alone", "-", 0, -7, true},
        {"two points", "1.2.3", 0, -7, true},
        {"blank inside", "2 03", 0, -7, true},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandFields fields =
            splitCommandFields(c.text, static_cast<int32_t>(std::strlen(c.text)));
        EXPECT_EQ(fieldNumber(fields, c.index, -7), c.expected);
        EXPECT_EQ(firstUnreadableField(fields), c.unreadable ? c.index : -1);
    }
}

TEST(CommandFields, RealsAndLettersReadLikewise) {
    const char text[] = " 2.5 ,x, n ,3;";
    const CommandFields fields = splitCommandFields(text, static_cast<int32_t>(sizeof text - 1));
    EXPECT_DOUBLE_EQ(fieldReal(fields, 0, 3.0), 2.5);
    EXPECT_EQ(fieldLetter(fields, 2, 'N'), 'N');
    EXPECT_EQ(fieldLetter(fields, 5, 'Y'), 'Y');
    EXPECT_EQ(firstUnreadableField(fields), -1);
    EXPECT_DOUBLE_EQ(fieldReal(fields, 3, 3.0), 3.0);
    EXPECT_EQ(firstUnreadableField(fields), 3);
}

} // namespace
