#include "text/clock.h"

#include "text/calendar.h"
#include "text/time_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Clock, NowFillsTextsOfTheSameMoment) {
    char date[16];
    char time[16];
    const int32_t day = now(date, time);
    ASSERT_NE(day, noDate);
    int32_t y = 0, m = 0, d = 0;
    dateOf(day, y, m, d);
    char expected[16];
    dateText(y, m, d, expected);
    EXPECT_STREQ(date, expected);
    ASSERT_EQ(std::string(time).size(), 8u);
    EXPECT_EQ(time[2], ':');
    EXPECT_EQ(time[5], ':');
    EXPECT_LT(parseClock(time), 86401);
    EXPECT_EQ(now(nullptr, nullptr) - day <= 1, true);
}

// Day part and second part as the stamp's layout gives them; a day that
// changes while the test runs is allowed for.
TEST(Clock, SortableStampsForwardAndReversed) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reversed" : "forward");
        const int32_t before = now(nullptr, nullptr);
        char stamp[16];
        sortableStamp(stamp, reverse);
        const int32_t after = now(nullptr, nullptr);
        const std::string text = stamp;
        ASSERT_EQ(text.size(), 11u);
        ASSERT_EQ(text.find_first_not_of("0123456789"), std::string::npos);
        const int32_t dayPart = std::stoi(text.substr(0, 6));
        const int32_t secondPart = std::stoi(text.substr(6));
        if (reverse) {
            EXPECT_TRUE(dayPart == 900000 - before || dayPart == 900000 - after);
        } else {
            EXPECT_TRUE(dayPart == before + 100000 || dayPart == after + 100000);
        }
        EXPECT_LE(secondPart, 86400);
    }
}

TEST(Clock, CentisecondsSinceMidnight) {
    char time[16];
    (void)now(nullptr, time);
    const int32_t centiseconds = clockCentiseconds();
    EXPECT_GE(centiseconds, 0);
    EXPECT_LT(centiseconds, 8640100);
    const int32_t apart = centiseconds / 100 - parseClock(time);
    EXPECT_TRUE((apart >= 0 && apart <= 2) || apart < -86000) << apart;
}

} // namespace
