// Real allocation failures: a forked child lowers its address-space limit so
// that a large block cannot be had, and reports what the allocators gave.

#include "support/child_process.h"
#include "text/bounded_text.h"
#include "text/heap_block.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int32_t blockSize = 1 << 30; // far above the child's limit
constexpr rlim_t childAddressLimit = rlim_t{512} << 20;

// Under the limit, one allocation of blockSize; prints "null <message>" or
// "block".
template <typename Allocate> void allocateUnderLimit(Allocate allocate) {
    rlimit limit{childAddressLimit, childAddressLimit};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
        std::printf("no limit");
        return;
    }
    char message[128];
    clearText(message);
    char* block = allocate(message);
    terminateText(message);
    std::printf(block == nullptr ? "null %s" : "block", message);
}

TEST(HeapBlockExhaustion, AllocatorsGiveNullAndTheReason) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the process instead of giving null";
#endif
    struct Case {
        const char* name;
        char* (*allocate)(char* message);
        const char* expected;
    } cases[] = {
        {"newDwBuffer", [](char* message) { return newDwBuffer(blockSize, message, true, "held"); },
         "null newDwBuffer not enough memory size=1073741824 (held)"},
        {"newDwCopy", [](char* message) { return newDwCopy("abc", blockSize, message, nullptr); },
         "null newDwCopy not enough memory size=1073741824"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildEnd end = runInChild([&c] { allocateUnderLimit(c.allocate); });
        EXPECT_EQ(end.status, 77);
        EXPECT_EQ(end.output, c.expected);
    }
}

} // namespace
