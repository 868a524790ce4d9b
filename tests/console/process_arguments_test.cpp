#include "console/process_arguments.h"

#include "text/bounded_text.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ProcessArguments, FetchesStoredArgumentsIntoBoundedTexts) {
    storeArguments(0, nullptr);
    char target[256];
    clearText(target);
    EXPECT_FALSE(fetchArgument(0, target)) << "nothing stored";

    std::string name = "tagwcl";
    std::string shortArgument = "abc";
    std::string longArgument(300, 'L');
    longArgument[254] = 'E';
    char* vector[] = {name.data(), shortArgument.data(), longArgument.data(), nullptr};
    storeArguments(3, vector);

    ASSERT_TRUE(fetchArgument(0, target));
    EXPECT_EQ(std::string(target), "tagwcl" + std::string(249, ' '))
        << "blank-padded, not terminated";
    ASSERT_TRUE(fetchArgument(1, target));
    EXPECT_EQ(textLength(target), 3);
    ASSERT_TRUE(fetchArgument(2, target));
    EXPECT_EQ(std::string(target), longArgument.substr(0, 255)) << "cut at the capacity";

    EXPECT_FALSE(fetchArgument(3, target)) << "index = count";
    EXPECT_FALSE(fetchArgument(-1, target));
    storeArguments(0, nullptr);
}

} // namespace
