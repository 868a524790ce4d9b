/*
 * Checks that decimalDigitsSignalSafe writes a minus sign for negatives, then the digits and a
 * terminating NUL, into a buffer of signalSafeDigitsCapacity bytes. The cases include zero and
 * both int64 limits. The minimum has no positive int64 counterpart. The returned length must equal
 * the text's length.
 */
#include "platform/signal_safe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

TEST(DecimalDigitsSignalSafe, WritesSignAndDigits) {
    const struct {
        int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {10054, "10054"},
        {-10054, "-10054"},
        {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char digits[signalSafeDigitsCapacity];
        // The returned length counts the sign and digits, not the terminating NUL.
        const int32_t length = decimalDigitsSignalSafe(c.value, digits);
        EXPECT_STREQ(digits, c.text);
        EXPECT_EQ(length, static_cast<int32_t>(std::string(c.text).size()));
    }
}

} // namespace
