/*
 * Checks that wipeMemory zeroes exactly the count it is given. A zero count, a negative count and
 * a null pointer must each leave memory untouched.
 */
#include "platform/memory_wipe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WipeMemory, ZeroesExactlyTheCountAndIgnoresNothingToDo) {
    char bytes[] = "secret-tail";
    wipeMemory(bytes, 6);
    EXPECT_EQ(std::string(bytes, sizeof bytes - 1), std::string(6, '\0') + "-tail");
    wipeMemory(bytes + 6, 0);
    wipeMemory(bytes + 6, -1);
    wipeMemory(nullptr, 4);
    EXPECT_EQ(std::string(bytes + 6), "-tail");
}

} // namespace
