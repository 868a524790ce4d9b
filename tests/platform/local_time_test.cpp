/*
 * Checks that readLocalMoment succeeds and that each field lies in its calendar range. The seconds
 * may reach 60 to allow a leap second.
 */
#include "platform/local_time.h"

#include <gtest/gtest.h>

namespace {

TEST(LocalTime, ReadsFieldsInTheirRanges) {
    LocalMoment moment{};
    ASSERT_TRUE(readLocalMoment(moment));
    EXPECT_GE(moment.year, 2020);
    EXPECT_GE(moment.month, 1);
    EXPECT_LE(moment.month, 12);
    EXPECT_GE(moment.day, 1);
    EXPECT_LE(moment.day, 31);
    EXPECT_LE(moment.hours, 23);
    EXPECT_LE(moment.minutes, 59);
    EXPECT_LE(moment.seconds, 60);
    EXPECT_GE(moment.centiseconds, 0);
    EXPECT_LE(moment.centiseconds, 99);
}

} // namespace
