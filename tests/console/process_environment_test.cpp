#include "console/process_environment.h"

#include "text/bounded_text.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ProcessEnvironment, ValuesIntoBoundedTexts) {
    setenv("DW_TEST_VALUE", "hello world", 1);
    unsetenv("DW_TEST_UNSET");
    char target[8];
    setText(target, "keep");

    EXPECT_FALSE(getEnvironment("DW_TEST_UNSET", target));
    EXPECT_EQ(std::string(target), "keep   ") << "an unset name leaves the target alone";
    EXPECT_FALSE(getEnvironment(nullptr, target));

    EXPECT_TRUE(getEnvironment("DW_TEST_VALUE", nullptr)) << "a test without a target";
    ASSERT_TRUE(getEnvironment("DW_TEST_VALUE", target));
    EXPECT_EQ(std::string(target), "hello w") << "cut at the capacity and terminated";

    setenv("DW_TEST_VALUE", "ab", 1);
    clearText(target);
    ASSERT_TRUE(getEnvironment("DW_TEST_VALUE", target));
    EXPECT_EQ(std::string(target), "ab");
    unsetenv("DW_TEST_VALUE");
}

} // namespace
