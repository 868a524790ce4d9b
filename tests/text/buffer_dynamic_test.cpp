#include "text/buffer_dynamic.h"

#include "support/shown_text.h"
#include "text/bounded_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every byte from the length to the end of the storage must be zero.
void expectZeroTail(dwBufferDynamic& buffer) {
    uint32_t count = 0;
    const char* contents = buffer.Contents(&count);
    ASSERT_NE(contents, nullptr);
    for (uint32_t i = count; i < buffer.Capacity(); ++i) {
        ASSERT_EQ(contents[i], 0) << "at " << i;
    }
}

std::string contents(dwBufferDynamic& buffer) {
    uint32_t count = 0;
    const char* bytes = buffer.Contents(&count);
    return bytes == nullptr ? std::string() : std::string(bytes, count);
}

struct GrowthCase {
    const char* name;
    std::vector<uint32_t> adds; // counts of successive appends
    uint32_t capacity;
};

TEST(BufferDynamic, CapacitiesFollowFirstSizeAndAdditiveSteps) {
    const GrowthCase cases[] = {
        {"small first add", {10}, 16384},
        {"large first add", {20000}, 20001},
        {"one byte short of growing", {16380, 1}, 16384},
        {"the next byte grows by the step", {16380, 1, 1}, 81920},
        {"a large add grows by count + 1", {100, 100000}, 116385},
    };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.name);
        dwBufferDynamic buffer;
        uint32_t total = 0;
        for (uint32_t count : c.adds) {
            const std::string data(count, 'x');
            ASSERT_TRUE(buffer.Add(data.data(), count, nullptr, nullptr));
            total += count;
        }
        EXPECT_EQ(buffer.Capacity(), c.capacity);
        EXPECT_EQ(buffer.Length(), total);
        expectZeroTail(buffer);
    }
}

// Reserve grows as Add would and adds nothing: reserving the length each
// time the buffer runs out doubles it.
TEST(BufferDynamic, ReserveGrowsWithoutAdding) {
    dwBufferDynamic buffer;
    const std::string data(100000, 'x');
    ASSERT_TRUE(buffer.Add(data.data(), 100000, nullptr, nullptr));
    ASSERT_EQ(buffer.Capacity(), 100001U);
    ASSERT_TRUE(buffer.Reserve(100000));
    EXPECT_EQ(buffer.Capacity(), 200002U);
    EXPECT_EQ(buffer.Length(), 100000U);
    ASSERT_TRUE(buffer.Reserve(10));
    EXPECT_EQ(buffer.Capacity(), 200002U); // room enough already
    EXPECT_FALSE(buffer.Reserve(0));
    EXPECT_EQ(shownMessage(buffer), "dwBufferDynamic Add NULL data 0");
    expectZeroTail(buffer);
}

TEST(BufferDynamic, ByteAtATimeKeepsDataAcrossGrowth) {
    dwBufferDynamic buffer;
    std::string expected;
    for (uint32_t i = 0; i < 200000; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        ASSERT_TRUE(buffer.Add(&c, 1, nullptr, nullptr));
        expected += c;
    }
    // Grown at lengths 16381, 81917 and 147453.
    EXPECT_EQ(buffer.Capacity(), 16384u + 3 * 65536u);
    EXPECT_EQ(contents(buffer), expected);
    expectZeroTail(buffer);
}

TEST(BufferDynamic, RefusedAppendsLeaveContentsAlone) {
    dwBufferDynamic buffer;
    ASSERT_TRUE(buffer.Add("hello", 5, nullptr, nullptr));
    EXPECT_FALSE(buffer.Add("x", 0, nullptr, nullptr));
    EXPECT_EQ(shownMessage(buffer), "dwBufferDynamic Add NULL data 0");
    EXPECT_FALSE(buffer.Insert(nullptr, 3, 0, nullptr, nullptr));
    EXPECT_EQ(shownMessage(buffer), "dwBufferDynamic Add NULL data 0");
    EXPECT_EQ(contents(buffer), "hello");
}

// Sizes past 32 bits must not wrap into a small block that the copy would
// then overrun; they fail like an allocation, before any byte is read.
TEST(BufferDynamic, OversizedCountsFailWithoutWrapping) {
    const char data[4] = {'a', 'b', 'c', 'd'};
    dwBufferDynamic fresh;
    EXPECT_FALSE(fresh.Add(data, 0xFFFFFFFFu, nullptr, nullptr));
    EXPECT_EQ(shownMessage(fresh), "newDwCopy not enough memory size=4294967296 dwBufferDynamic");
    EXPECT_EQ(fresh.Capacity(), 0u);

    dwBufferDynamic used;
    ASSERT_TRUE(used.Add(data, 4, nullptr, nullptr));
    EXPECT_FALSE(used.Add(data, 0x7FFFFFF0u, nullptr, nullptr));
    EXPECT_EQ(shownMessage(used), "newDwCopy not enough memory size=2147500017 dwBufferDynamic");
    EXPECT_EQ(used.Capacity(), 16384u);
    EXPECT_EQ(contents(used), "abcd");
}

TEST(BufferDynamic, AddTextTakesWholeTextAndPassesMessagesOn) {
    dwBufferDynamic buffer;
    char area[128];
    clearText(area);
    EXPECT_TRUE(buffer.AddText("", area, 0));
    EXPECT_EQ(buffer.Capacity(), 0u); // nothing allocated for an empty text
    EXPECT_TRUE(buffer.AddText("label", area, 0));
    EXPECT_TRUE(buffer.AddText("/more", area, 3));
    EXPECT_EQ(contents(buffer), "label/mo");

    EXPECT_FALSE(buffer.AddText(nullptr, area, 4));
    terminateText(area);
    EXPECT_STREQ(area, "dwBufferDynamic Add NULL data 0");
}

TEST(BufferDynamic, ContentsOfEmptyBufferSaysNullData) {
    dwBufferDynamic buffer;
    uint32_t count = 99;
    EXPECT_EQ(buffer.Contents(&count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(shownMessage(buffer), "NULL data");
}

struct InsertCase {
    const char* name;
    int32_t position;
    const char* expected;
};

TEST(BufferDynamic, InsertMovesTailUpOrAppends) {
    const InsertCase cases[] = {
        {"at the start", 0, "123456abcde"},          {"in the middle", 2, "ab123456cde"},
        {"at the last byte", 4, "abcd123456e"},      {"at the length appends", 5, "abcde123456"},
        {"past the end appends", 99, "abcde123456"}, {"negative appends", -1, "abcde123456"},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        dwBufferDynamic buffer;
        ASSERT_TRUE(buffer.Add("abcde", 5, nullptr, nullptr));
        ASSERT_TRUE(buffer.Insert("123456", 6, c.position, nullptr, nullptr));
        EXPECT_EQ(contents(buffer), c.expected);
        expectZeroTail(buffer);
    }
}

TEST(BufferDynamic, InsertIntoEmptyBufferAllocates) {
    dwBufferDynamic buffer;
    ASSERT_TRUE(buffer.Insert("xy", 2, 0, nullptr, nullptr));
    EXPECT_EQ(contents(buffer), "xy");
    EXPECT_EQ(buffer.Capacity(), 16384u);
}

// Bytes taken from the buffer itself: growth frees the block they lie in
// and an insert moves them up, both before they are copied.
TEST(BufferDynamic, AddsAndInsertsItsOwnBytes) {
    const std::string full(16380, 'f'); // one more byte grows the first block
    const std::string abFull = std::string("ab") + full;
    const std::string insertedAbFull = std::string("a") + abFull + std::string("b") + full;
    struct Case {
        const char* name;
        std::string start;
        uint32_t from; // offset of the bytes taken
        uint32_t count;
        int32_t position; // -1 appends
        std::string expected;
    };
    const Case cases[] = {
        {"append that grows", full, 0, 16380, -1, full + full},
        {"insert that grows", abFull, 0, 16382, 1, insertedAbFull},
        {"insert of bytes behind the position", "abcdef", 3, 3, 1, "adefbcdef"},
        {"insert of bytes spanning the position", "abcdef", 1, 3, 2, "abbcdcdef"},
        {"append without growth", "abc", 0, 3, -1, "abcabc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dwBufferDynamic buffer;
        ASSERT_TRUE(
            buffer.Add(c.start.data(), static_cast<uint32_t>(c.start.size()), nullptr, nullptr));
        const char* own = buffer.Contents(nullptr) + c.from;
        const bool put = c.position < 0 ? buffer.Add(own, c.count, nullptr, nullptr)
                                        : buffer.Insert(own, c.count, c.position, nullptr, nullptr);
        ASSERT_TRUE(put) << shownMessage(buffer);
        EXPECT_EQ(contents(buffer), c.expected);
        expectZeroTail(buffer);
    }
}

// Reusing a buffer must not leave old bytes behind a shorter new content,
// whichever wipe the caller asks for.
TEST(BufferDynamic, ResetKeepsStorageAndZeroTail) {
    for (bool wipe : {true, false}) {
        SCOPED_TRACE(wipe ? "wipe" : "no wipe");
        dwBufferDynamic buffer;
        ASSERT_TRUE(buffer.Add("long old text", 13, nullptr, nullptr));
        buffer.Reset(wipe);
        EXPECT_EQ(buffer.Length(), 0u);
        EXPECT_EQ(buffer.Capacity(), 16384u);
        ASSERT_TRUE(buffer.Add("new", 3, nullptr, nullptr));
        EXPECT_STREQ(buffer.Contents(nullptr), "new");
        expectZeroTail(buffer);
    }
}

TEST(BufferDynamic, ReleaseStartsAfresh) {
    dwBufferDynamic buffer;
    ASSERT_TRUE(buffer.Add("abc", 3, nullptr, nullptr));
    buffer.Release();
    EXPECT_EQ(buffer.Capacity(), 0u);
    EXPECT_EQ(buffer.Length(), 0u);
    EXPECT_EQ(buffer.Contents(nullptr), nullptr);
    buffer.Release();
    ASSERT_TRUE(buffer.Add("de", 2, nullptr, nullptr));
    EXPECT_EQ(contents(buffer), "de");
}

TEST(BufferDynamic, ProgressTextCountsBytesAndNamesSource) {
    dwBufferDynamic buffer;
    char progress[64];
    clearText(progress);
    ASSERT_TRUE(buffer.Add("12345", 5, progress, nullptr));
    terminateText(progress);
    EXPECT_STREQ(progress, "received 5 bytes, chunk 5");

    clearText(progress);
    ASSERT_TRUE(buffer.Insert("abc", 3, 0, progress, "Server.Example"));
    terminateText(progress);
    EXPECT_STREQ(progress, "received 8 bytes, chunk 3 from Server.Example");

    char small[16];
    clearText(small);
    ASSERT_TRUE(buffer.Add("z", 1, small, "  "));
    EXPECT_STREQ(small, "received 9 byte"); // cut at the caller's area
}

// After Reset the storage stays: Contents gives it (not null) with count 0,
// zeroed where the bytes were, and says "NULL data" as for an empty buffer.
TEST(BufferDynamic, ContentsAfterResetKeepsStorageWithNoBytes) {
    for (bool wipe : {false, true}) {
        SCOPED_TRACE(wipe ? "wiped" : "not wiped");
        dwBufferDynamic buffer;
        ASSERT_TRUE(buffer.Add("abc", 3, nullptr, nullptr));
        buffer.Reset(wipe);
        uint32_t count = 99;
        const char* bytes = buffer.Contents(&count);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(bytes[0], '\0');
        EXPECT_EQ(shownMessage(buffer), "NULL data");
    }
}

} // namespace
