// Whole labels against pictures that were checked by eye when they were made
// (tests/preview/golden): a change to any drawn dot shows up here.

#include "preview/label_preview.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string goldenFolder() {
    const char* source = std::getenv("DW_TEST_SOURCE_DIR");
    return std::string(source == nullptr ? "." : source) + "/tests/preview/golden/";
}

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct GoldenCase {
    const char* input;
    uint32_t language;
    const char* picture;
};

TEST(GoldenSvg, LabelsDrawAsReviewed) {
    const GoldenCase cases[] = {
        {"shipping.zpl", previewZpl, "shipping.svg"},
        {"address_blocks.zpl", previewZpl, "address_blocks.svg"},
        {"parcel.epl", previewEpl, "parcel.svg"},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string text = fileText(goldenFolder() + c.input);
        const std::string expected = fileText(goldenFolder() + c.picture);
        ASSERT_FALSE(text.empty()) << "no input at " << goldenFolder() + c.input;
        ASSERT_FALSE(expected.empty());
        dwBufferDynamic svg;
        dwBufferDynamic report;
        char message[128] = {};
        ASSERT_TRUE(previewLabels(c.language, text.data(), static_cast<int32_t>(text.size()), 8,
                                  svg, report, message));
        uint32_t length = 0;
        const char* drawn = svg.Contents(&length);
        EXPECT_EQ(std::string(drawn, length), expected);
        EXPECT_EQ(report.Length(), 0U);
    }
}

} // namespace
