/*
 * Checks the fixed-layout date and time texts. dateText writes MM/DD/YYYY and timeText writes
 * hh:mm:ss. shortDate writes DDMonYY from a day number. twelveHourTime turns a 24-hour text into a
 * 12-hour one with an a or p suffix. parseClock reads hours, minutes and seconds as up to two
 * digits each. The date and 24-hour fields are zero-padded, while the 12-hour hour is
 * blank-padded.
 */
#include "text/time_text.h"

#include "text/calendar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TimeText, DateAndTimeTextsAreZeroPadded) {
    char text[32];
    dateText(2024, 5, 7, text);
    EXPECT_STREQ(text, "05/07/2024");
    dateText(0, 0, 0, text);
    EXPECT_STREQ(text, "00/00/0000");
    timeText(9, 5, 3, text);
    EXPECT_STREQ(text, "09:05:03");
    timeText(23, 59, 59, text);
    EXPECT_STREQ(text, "23:59:59");
}

TEST(TimeText, ShortDateNamesTheMonth) {
    char text[16];
    shortDate(dayNumber(2024, 1, 7), text);
    EXPECT_STREQ(text, "07Jan24");
    shortDate(dayNumber(1999, 12, 31), text);
    EXPECT_STREQ(text, "31Dec99");
    shortDate(noDate, text);
    // noDate gives a zero day and year, with the month name left blank.
    EXPECT_STREQ(text, "00   00");
}

TEST(TimeText, ShortDateHasEveryMonthInOrder) {
    const char* const expected[12] = {"15Jan25", "15Feb25", "15Mar25", "15Apr25",
                                      "15May25", "15Jun25", "15Jul25", "15Aug25",
                                      "15Sep25", "15Oct25", "15Nov25", "15Dec25"};
    for (int32_t month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        char text[16];
        shortDate(dayNumber(2025, month, 15), text);
        EXPECT_STREQ(text, expected[month - 1]);
    }
}

struct TwelveHourCase {
    const char* source;
    const char* expected;
};

TEST(TimeText, TwelveHourTime) {
    const TwelveHourCase cases[] = {
        {"13:05:09", " 1:05:09p"},
        {"00:30:00", "12:30:00a"},
        {"12:00:00", "12:00:00p"},
        {"11:59:59", "11:59:59a"},
        {"23:59:59", "11:59:59p"},
        {"1230", "12:30p"},
        {"0905", " 9:05a"},
        {"130509", " 1:05p"},
        {"13:05:09 trailing", " 1:05:09p"},
        {"", "      "},
        {"   ", "      "},
    };
    // Hour 0 becomes 12a and hour 12 becomes 12p. A text without colons is read as digit pairs, so
    // "130509" gives only hours and minutes, " 1:05p". Anything after the seconds is ignored, and
    // an empty or blank source gives six blanks.
    for (const TwelveHourCase& c : cases) {
        SCOPED_TRACE(c.source);
        char target[16];
        twelveHourTime(c.source, target);
        EXPECT_STREQ(target, c.expected);
    }
}

struct ClockCase {
    const char* text;
    int32_t seconds;
};

TEST(TimeText, ParseClockReadsPairsOfDigits) {
    const ClockCase cases[] = {
        {"01:02:03", 3723}, {"010203", 3723},      {"1:2:3", 3723},
        {" 1:02:03", 3723}, {"23:59:59", 86399},   {"12:30", 45000},
        {"1230", 45000},    {"::07", 7},           {"", 0},
        {"        ", 0},    {"01:02:03:04", 3723}, {"01:02:0345", 3723},
    };
    // A field takes one or two digits and ends at a colon or after two digits. "12:30" is 12*3600
    // + 30*60 = 45000 and "::07" is 7. In "01:02:0345" only "03" is read as seconds, and a fourth
    // field is ignored.
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseClock(c.text), c.seconds);
    }
    // A null text reads as 0 seconds.
    EXPECT_EQ(parseClock(nullptr), 0);
}

} // namespace
