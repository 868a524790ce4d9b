/*
 * Checks the clock functions against the system clock by reading a SystemMoment just before and
 * just after each call, so a second or a day that ticks over in between is accepted on either
 * side. now fills a date text and an 8-character hh:mm:ss time text and returns the day number.
 * sortableStamp writes 11 digits, a day part followed by a second part. clockCentiseconds is
 * checked as a count since midnight.
 */
#include "text/clock.h"

#include "support/system_clock.h"
#include "text/calendar.h"
#include "text/time_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The library's clock against the system's, read before and after it.
TEST(Clock, NowFillsTextsOfThePresentMoment) {
    char date[16];
    char time[16];
    const SystemMoment before = systemMoment();
    const int32_t day = now(date, time);
    const SystemMoment after = systemMoment();
    ASSERT_NE(day, noDate);
    // Comparing with the texts of both moments lets the date change during the call.
    EXPECT_TRUE(date == before.DateText() || date == after.DateText()) << date;
    EXPECT_TRUE(day == dayNumber(before.year, before.month, before.day) ||
                day == dayNumber(after.year, after.month, after.day))
        << day;
    ASSERT_EQ(std::string(time).size(), 8u);
    EXPECT_EQ(time[2], ':');
    EXPECT_EQ(time[5], ':');
    // The time text is read back through parseClock, so its fields are checked as a count of
    // seconds.
    EXPECT_TRUE(secondBetween(parseClock(time), before, after)) << time;
}

// Day part and second part as the stamp's layout gives them; a day that
// changes while the test runs is allowed for.
TEST(Clock, SortableStampsForwardAndReversed) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reversed" : "forward");
        const SystemMoment before = systemMoment();
        char stamp[16];
        sortableStamp(stamp, reverse);
        const SystemMoment after = systemMoment();
        const std::string text = stamp;
        ASSERT_EQ(text.size(), 11u);
        ASSERT_EQ(text.find_first_not_of("0123456789"), std::string::npos);
        // The first 6 digits are the day part and the last 5 are the second part.
        const int32_t dayPart = std::stoi(text.substr(0, 6));
        const int32_t secondPart = std::stoi(text.substr(6));
        const int32_t firstDay = dayNumber(before.year, before.month, before.day);
        const int32_t lastDay = dayNumber(after.year, after.month, after.day);
        if (reverse) {
            // Reversed stamps count down. Day 23435 gives 900000 - 23435 = 876565, and 10 seconds
            // after midnight gives 86400 - 10 = 86390, so a later moment writes smaller digits.
            EXPECT_TRUE(dayPart == 900000 - firstDay || dayPart == 900000 - lastDay);
            EXPECT_TRUE(secondBetween(86400 - secondPart, before, after)) << secondPart;
        } else {
            // Forward, day 23435 gives 23435 + 100000 = 123435.
            EXPECT_TRUE(dayPart == firstDay + 100000 || dayPart == lastDay + 100000);
            EXPECT_TRUE(secondBetween(secondPart, before, after)) << secondPart;
        }
    }
}

TEST(Clock, CentisecondsSinceMidnight) {
    const SystemMoment before = systemMoment();
    const int32_t centiseconds = clockCentiseconds();
    const SystemMoment after = systemMoment();
    EXPECT_GE(centiseconds, 0);
    EXPECT_LT(centiseconds, 8640100);
    // Dividing by 100 drops the centiseconds so that whole seconds are compared.
    EXPECT_TRUE(secondBetween(centiseconds / 100, before, after)) << centiseconds;
}

} // namespace
