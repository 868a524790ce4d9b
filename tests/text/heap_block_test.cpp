/*
 * Checks the heap-block helpers on their success paths and on refused sizes. newDwCopy makes a
 * blank-padded bounded text with a source laid over it, and newDwBuffer makes a raw block. Both
 * report failure through a message buffer, with an optional context added in parentheses, and a
 * success leaves the message empty. Each block made here is handed back through releaseBlock.
 */
#include "text/heap_block.h"

#include "text/bounded_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CopyCase {
    const char* name;
    const char* source;
    int32_t length;
    const char* expected; // the whole bounded text up to its NUL
};

TEST(NewDwCopy, MakesBlankBoundedTextWithSourceLaidOver) {
    // A positive length is the block size including the NUL, so 4 holds "abc" and 6 holds "ab"
    // plus three blanks. A length of -1 sizes the block to the source with its trailing blanks
    // dropped, and 0 keeps the source whole.
    const CopyCase cases[] = {
        {"trailing blanks dropped with -1", "abc  ", -1, "abc"},
        {"full text kept with 0", "abc  ", 0, "abc  "},
        {"no source gives blanks", nullptr, 5, "    "},
        {"source cut at the block", "abcdef", 4, "abc"},
        {"short source padded", "ab", 6, "ab   "},
        {"blank source with -1 is just the NUL", "   ", -1, ""},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        char message[64];
        clearText(message);
        char* block = newDwCopy(c.source, c.length, message, nullptr);
        ASSERT_NE(block, nullptr);
        EXPECT_STREQ(block, c.expected);
        EXPECT_EQ(textLength(message), 0);
        releaseBlock(block);
    }
}

TEST(NewDwCopy, SizeBelowOneFailsWithContext) {
    char message[64];
    clearText(message);
    EXPECT_EQ(newDwCopy(nullptr, 0, message, nullptr), nullptr);
    terminateText(message);
    EXPECT_STREQ(message, "newDwCopy size too small");

    clearText(message);
    // A non-blank context is appended as " (label)" after the message.
    EXPECT_EQ(newDwCopy(nullptr, -7, message, "label"), nullptr);
    terminateText(message);
    EXPECT_STREQ(message, "newDwCopy size too small (label)");
}

TEST(NewDwBuffer, ZeroFillsAndRefusesSizesBelowOne) {
    char message[64];
    clearText(message);
    char* block = newDwBuffer(32, message, dwZeroFilled, nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block, 32), std::string(32, '\0'));
    releaseBlock(block);

    // Zero and negative sizes are both refused with the same message.
    for (int32_t size : {0, -1}) {
        clearText(message);
        EXPECT_EQ(newDwBuffer(size, message, dwZeroFilled, " "), nullptr);
        terminateText(message); // a blank context adds nothing
        EXPECT_STREQ(message, "need size");
    }
}

TEST(HeapBlock, NotEnoughMemoryMessageAndNullRelease) {
    char message[64];
    clearText(message);
    notEnoughMemoryFor("newDwCopy", 4096, message);
    terminateText(message);
    EXPECT_STREQ(message, "newDwCopy not enough memory size=4096");
    // Both release functions accept a null block.
    releaseBlock(nullptr);
    releaseWiped(nullptr, 8);
}

} // namespace
