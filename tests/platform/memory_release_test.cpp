#include "platform/memory_release.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>

namespace {

// The advice changes how a block is backed, never what it holds: blocks
// below, at and above the large-page size, starting on and off a page
// boundary, keep every byte written to them.
TEST(AdviseLargeBlock, BlocksOfEverySizeAndPlaceKeepTheirBytes) {
    returnLargeBlocksWhenFreed();
    const long long sizes[] = {1, 4096, (2LL << 20) - 1, 2LL << 20, (5LL << 20) + 123};
    for (long long size : sizes) {
        for (std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{4095}}) {
            SCOPED_TRACE(testing::Message() << size << " bytes at offset " << offset);
            const auto count = static_cast<std::size_t>(size);
            auto* base = static_cast<unsigned char*>(std::malloc(count + offset));
            ASSERT_NE(base, nullptr);
            unsigned char* block = base + offset;
            adviseLargeBlock(block, size);
            for (std::size_t i = 0; i < count; ++i) {
                block[i] = static_cast<unsigned char>(i * 31 + 7);
            }
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < count; ++i) {
                wrong += block[i] != static_cast<unsigned char>(i * 31 + 7) ? 1 : 0;
            }
            EXPECT_EQ(wrong, 0u);
            std::free(base);
        }
    }
    adviseLargeBlock(nullptr, 8LL << 20); // nothing to advise
}

} // namespace
