#include "platform/memory_release.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include "support/windows_headers.h"
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitizerAllocator = true;
#else
constexpr bool sanitizerAllocator = false;
#endif
#else
constexpr bool sanitizerAllocator = false;
#endif

// True while the page that holds address belongs to the process, as the
// system itself tells. The address is a number: the block may be gone.
bool pageMapped(std::uintptr_t address) {
#ifdef _WIN32
    MEMORY_BASIC_INFORMATION info{};
    return VirtualQuery(reinterpret_cast<const void*>(address), &info, sizeof info) ==
               sizeof info &&
           info.State != MEM_FREE;
#else
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = address / page * page;
    unsigned char resident = 0;
    // Fails with ENOMEM for a page that is not mapped.
    return mincore(reinterpret_cast<void*>(start), 1, &resident) == 0;
#endif
}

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

#ifdef __linux__
using Range = std::pair<std::uintptr_t, std::uintptr_t>;

// The address ranges the kernel holds with large-page advice ("hg" among
// the flags of /proc/self/smaps) that overlap [start, end).
std::vector<Range> advisedRanges(std::uintptr_t start, std::uintptr_t end) {
    std::vector<Range> advised;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    Range current{0, 0};
    while (std::getline(smaps, line)) {
        std::uintptr_t low = 0;
        std::uintptr_t high = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> low >> dash >> high && dash == '-') {
            current = {low, high};
            continue;
        }
        if (line.rfind("VmFlags:", 0) != 0) {
            continue;
        }
        std::istringstream flags(line.substr(8));
        std::string flag;
        while (flags >> flag) {
            if (flag == "hg" && current.first < end && current.second > start) {
                advised.push_back(current);
            }
        }
    }
    return advised;
}

// The advice covers exactly the whole pages inside the block: from its start
// rounded up to its end rounded down; a block under 2 MiB gets none.
TEST(AdviseLargeBlock, CoversTheWholePagesInsideTheBlock) {
    if (sanitizerAllocator) {
        GTEST_SKIP() << "the sanitizer's allocator places blocks its own way";
    }
    std::ifstream transparent("/sys/kernel/mm/transparent_hugepage/enabled");
    if (!transparent) {
        GTEST_SKIP() << "this kernel has no transparent large pages to advise";
    }
    returnLargeBlocksWhenFreed();
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const long long sizes[] = {(2LL << 20) - 1, 2LL << 20, (5LL << 20) + 123};
    for (long long size : sizes) {
        for (std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{4095}}) {
            SCOPED_TRACE(testing::Message() << size << " bytes at offset " << offset);
            const auto count = static_cast<std::size_t>(size);
            auto* base = static_cast<unsigned char*>(std::malloc(count + offset));
            ASSERT_NE(base, nullptr);
            const auto start = reinterpret_cast<std::uintptr_t>(base + offset);
            const std::uintptr_t end = start + count;
            adviseLargeBlock(base + offset, size);
            const std::vector<Range> advised = advisedRanges(start, end);
            if (size < (2LL << 20)) {
                EXPECT_TRUE(advised.empty());
            } else {
                const std::uintptr_t first = (start + page - 1) / page * page;
                const std::uintptr_t last = end / page * page;
                ASSERT_EQ(advised.size(), 1u);
                EXPECT_EQ(advised[0].first, first);
                EXPECT_EQ(advised[0].second, last);
            }
            std::free(base);
        }
    }
}
#endif

// A large block goes back to the system when it is freed, also after a
// larger one was freed before it (which would otherwise teach the allocator
// to keep blocks of that size on its heap).
TEST(ReturnLargeBlocksWhenFreed, AFreedLargeBlockLeavesTheProcess) {
    if (sanitizerAllocator) {
        GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in quarantine";
    }
    returnLargeBlocksWhenFreed();
    // Each smaller than the one before; all above the size from which the
    // Windows heap gives a block a virtual allocation of its own.
    for (std::size_t size : {std::size_t{4} << 20, std::size_t{2} << 20, std::size_t{1100} << 10}) {
        SCOPED_TRACE(size);
        auto* block = static_cast<unsigned char*>(std::malloc(size));
        ASSERT_NE(block, nullptr);
        for (std::size_t i = 0; i < size; i += 4096) {
            block[i] = 1;
        }
        // Kept as a number the compiler does not follow: only its page is
        // asked about once the block is freed.
        const volatile std::uintptr_t middle = reinterpret_cast<std::uintptr_t>(block + size / 2);
        ASSERT_TRUE(pageMapped(middle));
        std::free(block);
        EXPECT_FALSE(pageMapped(middle));
    }
}

} // namespace
