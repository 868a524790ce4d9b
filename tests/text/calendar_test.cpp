/*
 * Checks the day-number calendar. dayNumber counts days with 1 January 1960 as day 0, and dateOf,
 * yearOf and dayOfYear must invert it exactly. Table cases pin known days, the leap rules and the
 * widening of two-digit years. A walk of 75000 days in each direction checks every conversion
 * against a counter kept with daysInMonth. The noDate cases check that out-of-range numbers give
 * zeros, and month lengths and widenYear are checked at their edges.
 */
#include "text/calendar.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct DayCase {
    const char* name;
    int32_t year, month, day;
    int32_t expected;
};

TEST(Calendar, DayNumbersAcrossEpochCenturiesAndLeapYears) {
    // The leap rule shows in pairs: 1960-03-01 is 31 + 29 = 60, 1900 and 2100 skip 29 February,
    // and 2000 keeps it. Years below 100 are widened first: 29 and below go to the 2000s, and 30
    // to 99 go to the 1900s. Impossible dates, and years too far out for a 32-bit day count, give
    // noDate.
    const DayCase cases[] = {
        {"day 0", 1960, 1, 1, 0},
        {"day before day 0", 1959, 12, 31, -1},
        {"a year back", 1959, 1, 1, -365},
        {"1960 is a leap year", 1960, 3, 1, 60},
        {"end of 2000", 2000, 12, 31, 14975},
        {"start of 2001", 2001, 1, 1, 14976},
        {"2000 is a leap year", 2000, 2, 29, 14669},
        {"1900 is not", 1900, 1, 1, -21914},
        {"two-digit 24 is 2024", 24, 2, 29, 23435},
        {"two-digit 29 is 2029", 29, 1, 1, 25203},
        {"two-digit 30 is 1930", 30, 1, 1, -10957},
        {"two-digit 50 is 1950", 50, 6, 1, -3501},
        {"far past", 1600, 3, 1, -131427},
        {"2100 is not leap", 2100, 3, 1, 51194},
        {"29 February 2023", 2023, 2, 29, noDate},
        {"29 February 1900", 1900, 2, 29, noDate},
        {"31 April", 2024, 4, 31, noDate},
        {"day 0 of a month", 2024, 1, 0, noDate},
        {"month 13", 2024, 13, 1, noDate},
        {"month 0", 2024, 0, 1, noDate},
        {"year too far for 32 bits", INT32_MAX, 1, 1, noDate},
        {"year too far back", INT32_MIN, 1, 1, noDate},
    };
    for (const DayCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dayNumber(c.year, c.month, c.day), c.expected);
    }
}

// Walks the calendar day by day with the month lengths, forward from day 0
// and backward from day -1, and checks every conversion against the count.
TEST(Calendar, ConversionsAgreeWithADayByDayWalk) {
    struct Walk {
        int32_t year, month, day, number, step;
    };
    for (Walk w : {Walk{1960, 1, 1, 0, 1}, Walk{1959, 12, 31, -1, -1}}) {
        // The backward walk starts on 31 December 1959, which is day 365 of a common year.
        int32_t yearDay = w.step > 0 ? 1 : 365;
        for (int32_t i = 0; i < 75000; ++i) {
            ASSERT_EQ(dayNumber(w.year, w.month, w.day), w.number)
                << w.year << "-" << w.month << "-" << w.day;
            int32_t y = 0, m = 0, d = 0;
            dateOf(w.number, y, m, d);
            // Packing year, month and day as y*10000+m*100+d compares all three in one assertion;
            // for example, 2000-12-31 becomes 20001231.
            ASSERT_EQ(y * 10000 + m * 100 + d, w.year * 10000 + w.month * 100 + w.day);
            int32_t dayOfYearOut = 0;
            ASSERT_EQ(yearOf(w.number, dayOfYearOut), w.year);
            ASSERT_EQ(dayOfYearOut, yearDay);
            ASSERT_EQ(dayOfYear(w.year, w.month, w.day), yearDay);

            w.number += w.step;
            w.day += w.step;
            yearDay += w.step;
            // On forward overflow the day goes back to 1 before the month moves on.
            if (w.day > daysInMonth(w.year, w.month)) {
                w.day = 1;
                if (++w.month > 12) {
                    w.month = 1;
                    ++w.year;
                    yearDay = 1;
                }
            } else if (w.day < 1) {
                // The month, and the year with it, must step back before daysInMonth is asked, so
                // the day lands on the last day of the earlier month. A year change sets yearDay
                // to 366 or 365 by the leap status of the new year.
                if (--w.month < 1) {
                    w.month = 12;
                    --w.year;
                    yearDay = isLeapYear(w.year) ? 366 : 365;
                }
                w.day = daysInMonth(w.year, w.month);
            }
        }
    }
}

TEST(Calendar, NoDateGivesZerosEverywhere) {
    // Numbers below the lowest real day, -1000000, must all be refused, down to INT32_MIN.
    for (int32_t n : {noDate, -1000001, INT32_MIN}) {
        SCOPED_TRACE(n);
        // The outputs start nonzero (1 and 5), so the test sees them overwritten with zeros rather
        // than left alone.
        int32_t y = 1, m = 1, d = 1;
        dateOf(n, y, m, d);
        EXPECT_EQ(y + m + d, 0);
        int32_t yearDay = 5;
        EXPECT_EQ(yearOf(n, yearDay), -9999);
        EXPECT_EQ(yearDay, 0);
    }
    int32_t y = 0, m = 0, d = 0;
    dateOf(-1000000, y, m, d); // the lowest real day number
    EXPECT_NE(m, 0);
}

TEST(Calendar, MonthLengthsAndDaysOfYear) {
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_EQ(daysInMonth(2023, 2), 28);
    EXPECT_EQ(daysInMonth(2023, 4), 30);
    EXPECT_EQ(daysInMonth(2023, 12), 31);
    EXPECT_EQ(daysInMonth(2023, 0), 0);
    EXPECT_EQ(daysInMonth(2023, 13), 0);
    EXPECT_EQ(dayOfYear(2024, 12, 31), 366);
    EXPECT_EQ(dayOfYear(2023, 12, 31), 365);
    // March 1 of a common year is 31 + 28 + 1 = 60, and a date that does not exist gives day 0.
    EXPECT_EQ(dayOfYear(2023, 3, 1), 60);
    EXPECT_EQ(dayOfYear(2023, 2, 29), 0);
    // widenYear changes only 0 to 99; 100 comes back as it is.
    EXPECT_EQ(widenYear(0), 2000);
    EXPECT_EQ(widenYear(99), 1999);
    EXPECT_EQ(widenYear(100), 100);
}

} // namespace
